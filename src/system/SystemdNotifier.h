#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvar {

// Tells systemd how a service stands, through libsystemd's sd_notify: ready, what it is doing,
// stopping, still alive. libsystemd is loaded only when systemd gave a notify socket, since
// linked at start it and the libraries it brings cost the service most of a megabyte of resident
// memory. Started without NOTIFY_SOCKET (on a terminal, by a test) every call does nothing.
class SystemdNotifier {
  public:
    SystemdNotifier();
    ~SystemdNotifier();
    SystemdNotifier(const SystemdNotifier&) = delete;
    SystemdNotifier& operator=(const SystemdNotifier&) = delete;

    bool Active() const { return notify_ != nullptr; }
    // Why systemd cannot be told though it asked to be (libsystemd missing); empty otherwise.
    const std::string& Problem() const { return problem_; }
    // READY=1 with a status line; a line break in `status` becomes a blank.
    void Ready(const std::string& status);
    void Status(const std::string& status);
    void Stopping();
    void Watchdog();
    // How often systemd wants WATCHDOG=1 (WatchdogSec=); 0 when it asks for none.
    std::chrono::microseconds WatchdogInterval() const { return watchdogInterval_; }

  private:
    using NotifyFunction = int (*)(int, const char*);
    using WatchdogFunction = int (*)(int, std::uint64_t*);

    void Send(const std::string& state) const;

    void* library_ = nullptr;
    NotifyFunction notify_ = nullptr;
    std::string problem_;
    std::chrono::microseconds watchdogInterval_{0};
};

}  // namespace tolvar
