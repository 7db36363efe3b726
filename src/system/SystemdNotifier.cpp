#include "system/SystemdNotifier.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tolvar {
namespace {

// systemd shows the status in one line of "systemctl status"; longer ones say nothing more.
constexpr std::size_t kMostStatus = 512;

std::string OneLine(const std::string& text) {
    std::string line = text.substr(0, kMostStatus);
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\0') {
            c = ' ';
        }
    }
    return line;
}

// A whole decimal number; false for anything else.
bool ReadNumber(const char* text, unsigned long long& value) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

SystemdNotifier::SystemdNotifier() {
    // The socket is a path, or after "@" a name in the abstract namespace.
    const char* socket = std::getenv("NOTIFY_SOCKET");
    const std::size_t length = socket != nullptr ? std::strlen(socket) : 0;
    active_ = length > 0 && length < sizeof(sockaddr_un::sun_path) &&
              (socket[0] == '/' || socket[0] == '@');
    if (active_) {
        socket_ = socket;
    }
    // The watchdog is meant for this process unless WATCHDOG_PID names another, which then
    // passed the variables on.
    unsigned long long interval = 0;
    unsigned long long pid = 0;
    const char* pidText = std::getenv("WATCHDOG_PID");
    if (ReadNumber(std::getenv("WATCHDOG_USEC"), interval) && interval > 0 &&
        (pidText == nullptr ||
         (ReadNumber(pidText, pid) && pid == static_cast<unsigned long long>(getpid())))) {
        watchdogInterval_ = std::chrono::microseconds(interval);
    }
}

void SystemdNotifier::Ready(const std::string& status) {
    Send("READY=1\nSTATUS=" + OneLine(status));
}

void SystemdNotifier::Status(const std::string& status) {
    Send("STATUS=" + OneLine(status));
}

void SystemdNotifier::Stopping() {
    Send("STOPPING=1");
}

void SystemdNotifier::Watchdog() {
    Send("WATCHDOG=1");
}

// One datagram to the socket systemd named, as sd_notify(3) describes it; a socket that is
// gone or full loses the word, which systemd then misses as it would a crashed service's.
void SystemdNotifier::Send(const std::string& state) const {
    if (!active_) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_.data(), socket_.size());
    if (socket_[0] == '@') {
        address.sun_path[0] = '\0';
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // An abstract name's length is what is given; a path ends at its terminating zero.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_.size() +
                                             (socket_[0] == '@' ? 0 : 1));
    ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&address), size);
    ::close(fd);
}

}  // namespace tolvar
