#include "RequestHandler.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "BodySource.h"
#include "ListGenerator.h"
#include "RequestHead.h"

namespace httpsim {
namespace {

constexpr std::size_t kMostHeadBytes = 64 * 1024;
constexpr long kDefaultChunk = 16 * 1024;

const char* ReasonOf(long status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// False once the client has gone.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool ReadHead(int fd, std::string& head) {
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMostHeadBytes) {
            return false;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void Sleep(long ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

constexpr char kSignInPage[] =
    "<html><head><title>Sign in</title></head><body>\r\n"
    "<form action=\"/login\" method=\"post\">Please sign in to use this network.\r\n"
    "<input name=\"user\"><input name=\"password\" type=\"password\"></form>\r\n"
    "</body></html>\r\n";

struct Answer {
    long status = 200;
    std::string location;
    std::string contentType = "text/html";
    std::string body;
    // A list made while it is sent instead of `body`: its length (BodySource::kEndless for a
    // list without end), and the length announced for it (-1: none).
    std::uint64_t generatedBytes = 0;
    bool generated = false;
    long long announced = -1;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Answer Route(const RequestHead& request, const HttpSimOptions& options) {
    Answer answer;
    const std::string& path = request.Path();
    if (request.Has("status")) {
        answer.status = request.Number("status", 500);
        answer.body = "<html><body>" + std::to_string(answer.status) + "</body></html>\r\n";
    } else if (request.Number("portal", 0) != 0) {
        // What a captive portal sends in place of any page: status 200, and no server line.
        answer.body = kSignInPage;
    } else if (path == "/loop") {
        answer.status = 302;
        answer.location = "/loop";
    } else if (path == "/detectip.php") {
        answer.contentType = "text/plain";
        answer.body =
            options.detectFile.empty() ? options.detectBody : ReadWhole(options.detectFile);
    } else if (path == "/redirect") {
        const long hops = request.Number("hops", 1);
        const std::string rest = request.QueryWithout("hops");
        answer.status = 302;
        answer.location = hops > 1 ? "/redirect?hops=" + std::to_string(hops - 1) +
                                         (rest.empty() ? "" : "&" + rest)
                                   : "/pl/velidex/velidex.pl" + (rest.empty() ? "" : "?" + rest);
    } else if ((path == "/pl/velidex/velidex.pl" || path == "/list") &&
               (request.Number("endless", 0) != 0 || request.Number("announce", -1) >= 0)) {
        const long announce = request.Number("announce", -1);
        answer.generated = true;
        answer.generatedBytes =
            announce >= 0 ? static_cast<std::uint64_t>(announce) : BodySource::kEndless;
        answer.announced = announce;
    } else if (path == "/pl/velidex/velidex.pl" || path == "/list") {
        const long bytes = request.Number("bytes", -1);
        answer.body = bytes >= 0 ? ListGenerator::Bytes(static_cast<std::size_t>(bytes))
                                 : ListGenerator::Entries(static_cast<int>(
                                       request.Number("servers", options.servers)));
    } else {
        answer.status = 404;
        answer.body = "<html><body>no such page</body></html>\r\n";
    }
    return answer;
}

}  // namespace

void RequestHandler::Serve(int fd) const {
    std::string head;
    RequestHead request;
    if (!ReadHead(fd, head) || !request.Parse(head)) {
        ::close(fd);
        return;
    }
    Record(head);
    Sleep(request.Number("delay_ms", 0));
    const Answer answer = Route(request, options_);

    const long dropAfter = request.Number("drop_after", -1);
    const long extra = request.Number("extra_length", 0);
    const bool noLength = request.Number("no_length", 0) != 0;
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                        ReasonOf(answer.status) + "\r\nContent-Type: " + answer.contentType +
                        "\r\nConnection: close\r\n";
    if (!answer.location.empty()) {
        reply += "Location: " + answer.location + "\r\n";
    }
    if (answer.generated) {
        if (answer.announced >= 0 && !noLength) {
            reply += "Content-Length: " + std::to_string(answer.announced + extra) + "\r\n";
        }
    } else if (!noLength) {
        reply += "Content-Length: " + std::to_string(answer.body.size() + extra) + "\r\n";
    }
    reply += "\r\n";
    if (!SendAll(fd, reply.data(), reply.size())) {
        ::close(fd);
        return;
    }

    BodySource body =
        answer.generated ? BodySource::List(answer.generatedBytes) : BodySource(answer.body);
    std::uint64_t toSend = answer.generated ? answer.generatedBytes : answer.body.size();
    if (dropAfter >= 0 && static_cast<std::uint64_t>(dropAfter) < toSend) {
        toSend = static_cast<std::uint64_t>(dropAfter);
    }
    // A drip is a body of one-byte pieces with the pause before each.
    const long drip = request.Number("drip_ms", -1);
    const long chunkDelay = drip >= 0 ? drip : request.Number("chunk_delay_ms", 0);
    const long chunkSize = drip >= 0 ? 1 : request.Number("chunk", kDefaultChunk);
    const auto chunk = static_cast<std::size_t>(chunkSize > 0 ? chunkSize : kDefaultChunk);
    std::string piece;
    for (std::uint64_t sent = 0; sent < toSend; sent += piece.size()) {
        Sleep(chunkDelay);
        piece.clear();
        if (!body.Next(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, toSend - sent)),
                       piece) ||
            !SendAll(fd, piece.data(), piece.size())) {
            break;
        }
    }
    // A hard close, so the client sees the connection end where the body stops.
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void RequestHandler::Record(const std::string& head) const {
    if (options_.recordPath.empty()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(recordLock_);
    if (std::FILE* file = std::fopen(options_.recordPath.c_str(), "ab")) {
        std::fwrite(head.data(), 1, head.size(), file);
        std::fclose(file);
    }
}

}  // namespace httpsim
