#include "NotifySocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace tolvar::test {
namespace {

std::vector<std::string> LinesOf(const std::string& message) {
    std::vector<std::string> lines;
    std::istringstream stream(message);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

NotifySocket::NotifySocket(std::string path) : path_(std::move(path)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) {
        return;
    }
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

NotifySocket::~NotifySocket() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

void NotifySocket::Drain() {
    if (fd_ < 0) {
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0) {
            return;
        }
        messages_.emplace_back(buffer, static_cast<std::size_t>(got));
    }
}

int NotifySocket::Count(const std::string& line) const {
    int count = 0;
    for (const std::string& message : messages_) {
        for (const std::string& held : LinesOf(message)) {
            count += held == line ? 1 : 0;
        }
    }
    return count;
}

bool NotifySocket::Has(const std::string& prefix, const std::string& text) const {
    for (const std::string& message : messages_) {
        for (const std::string& line : LinesOf(message)) {
            if (line.rfind(prefix, 0) == 0 && line.find(text) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tolvar::test
