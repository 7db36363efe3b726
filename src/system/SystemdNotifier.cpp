#include "system/SystemdNotifier.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>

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

}  // namespace

SystemdNotifier::SystemdNotifier() {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    active_ = socket != nullptr && socket[0] != '\0';
    std::uint64_t interval = 0;
    // 0: the environment is kept, so the process's own later calls still find the socket.
    if (sd_watchdog_enabled(0, &interval) > 0) {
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

void SystemdNotifier::Send(const std::string& state) const {
    if (active_) {
        sd_notify(0, state.c_str());
    }
}

}  // namespace tolvar
