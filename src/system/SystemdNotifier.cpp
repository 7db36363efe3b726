#include "system/SystemdNotifier.h"

#include <dlfcn.h>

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
    // libsystemd is loaded only for a service systemd started with a notify socket: linked at
    // start it and the libraries it brings cost every run most of a megabyte of resident memory.
    const char* socket = std::getenv("NOTIFY_SOCKET");
    if (socket == nullptr || socket[0] == '\0') {
        return;
    }
    library_ = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* why = ::dlerror();
        problem_ = "libsystemd.so.0 cannot be loaded (" +
                   std::string(why != nullptr ? why : "no reason given") +
                   "), so systemd is not told how the service stands";
        return;
    }
    notify_ = reinterpret_cast<NotifyFunction>(::dlsym(library_, "sd_notify"));
    const auto watchdogEnabled =
        reinterpret_cast<WatchdogFunction>(::dlsym(library_, "sd_watchdog_enabled"));
    if (notify_ == nullptr || watchdogEnabled == nullptr) {
        problem_ = "libsystemd.so.0 lacks sd_notify, so systemd is not told how the service stands";
        notify_ = nullptr;
        return;
    }
    std::uint64_t interval = 0;
    // 0: the environment is kept, so the process's own later calls still find the socket.
    if (watchdogEnabled(0, &interval) > 0) {
        watchdogInterval_ = std::chrono::microseconds(interval);
    }
}

SystemdNotifier::~SystemdNotifier() {
    if (library_ != nullptr) {
        ::dlclose(library_);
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
    if (notify_ != nullptr) {
        notify_(0, state.c_str());
    }
}

}  // namespace tolvar
