// The anchor of the API benchmark: the service's own HTTP listener (HttpService) on 127.0.0.1
// answering every request with the bytes of one file, read once at the start, as a static file
// server would. Prints "listening on PORT" and serves until SIGTERM or SIGINT.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "api/HttpService.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Before the network thread starts, so it inherits the mask and the signal reaches sigwait.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    tolvar::api::HttpService service(tolvar::api::HttpLimits{},
                                     [&body](tolvar::api::ApiRequest, tolvar::api::Reply reply) {
                                         tolvar::api::ApiResponse response;
                                         response.body = body;
                                         reply(std::move(response));
                                     });
    std::string error;
    if (!service.ListenTcp("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    service.Start();
    std::printf("listening on %u\n", static_cast<unsigned>(service.TcpPort()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    service.Stop();
    return 0;
}
