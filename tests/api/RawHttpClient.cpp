#include "RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace tolvar::test {
namespace {

using Clock = std::chrono::steady_clock;

int WaitReadable(int fd, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0)
        return 0;
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(left.count()));
}

std::size_t ContentLength(const std::string& head) {
    std::string lower = head;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return std::stoul(lower.substr(at + 17));
}

}  // namespace

RawHttpClient::RawHttpClient(std::uint16_t port, const char* from) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from != nullptr) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawHttpClient::RawHttpClient(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawHttpClient::~RawHttpClient() {
    if (fd_ >= 0)
        close(fd_);
}

bool RawHttpClient::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string RawHttpClient::ReadResponse(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    std::string text = std::move(pending_);
    pending_.clear();
    char piece[16384];
    for (;;) {
        const auto headEnd = text.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const auto whole = headEnd + 4 + ContentLength(text.substr(0, headEnd + 2));
            if (text.size() >= whole) {
                pending_ = text.substr(whole);
                text.resize(whole);
                return text;
            }
        }
        if (WaitReadable(fd_, until) <= 0)
            return text;
        const auto n = recv(fd_, piece, sizeof piece, 0);
        if (n <= 0)
            return text;
        text.append(piece, static_cast<std::size_t>(n));
    }
}

bool RawHttpClient::ClosedWithin(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    char piece[16384];
    for (;;) {
        if (WaitReadable(fd_, until) <= 0)
            return false;
        const auto n = recv(fd_, piece, sizeof piece, 0);
        if (n <= 0)
            return true;
    }
}

bool RawHttpClient::ResetWithin(std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
        pollfd p{fd_, 0, 0};
        if (poll(&p, 1, 50) > 0 && (p.revents & (POLLERR | POLLHUP)))
            return true;
    }
    return false;
}

void RawHttpClient::ShrinkReceiveBuffer() {
    int size = 4096;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12)
        return 0;
    return std::stoi(response.substr(9, 3));
}

std::string BodyOf(const std::string& response) {
    const auto headEnd = response.find("\r\n\r\n");
    return headEnd == std::string::npos ? std::string() : response.substr(headEnd + 4);
}

std::string Get(const std::string& path, bool close) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (close ? "Connection: close\r\n" : "") + "\r\n";
}

}  // namespace tolvar::test
