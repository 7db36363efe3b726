// A stand-in list server for the tests and the demo: HTTP/1.1 on 127.0.0.1 only, one thread per
// connection, every answer closing its connection. `http-sim --help` tells the paths and the
// misbehaviours a request can ask for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "HttpSimOptions.h"
#include "RequestHandler.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

// Bound to the loopback address alone: nothing beyond this machine can reach it.
int Listen(int port, int& boundPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    boundPort = ntohs(address.sin_port);
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    httpsim::HttpSimOptions options;
    std::string error;
    if (!httpsim::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "http-sim: %s\n%s", error.c_str(), httpsim::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(httpsim::kUsage, stdout);
        return 0;
    }
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);

    int port = 0;
    const int listener = Listen(options.port, port);
    if (listener < 0) {
        std::fprintf(stderr, "http-sim: cannot listen on 127.0.0.1:%d: %s\n", options.port,
                     std::strerror(errno));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);

    std::mutex recordLock;
    const httpsim::RequestHandler handler(options, recordLock);
    pollfd watched[2] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = options.stopOnEof ? 2 : 1;
    while (stopRequested == 0) {
        if (::poll(watched, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (count == 2 && watched[1].revents != 0) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                std::thread([&handler, client] { handler.Serve(client); }).detach();
            }
        }
    }
    ::close(listener);
    // Connections still being answered end with the process; nothing of theirs needs tidying.
    std::fflush(stdout);
    std::_Exit(0);
}
