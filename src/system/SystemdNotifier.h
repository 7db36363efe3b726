#pragma once

#include <chrono>
#include <string>

namespace tolvar {

// Tells systemd how a service stands, through libsystemd's sd_notify: ready, what it is doing,
// stopping, still alive. Started without NOTIFY_SOCKET (on a terminal, by a test) every call
// does nothing.
class SystemdNotifier {
  public:
    SystemdNotifier();

    bool Active() const { return active_; }
    // READY=1 with a status line; a line break in `status` becomes a blank.
    void Ready(const std::string& status);
    void Status(const std::string& status);
    void Stopping();
    void Watchdog();
    // How often systemd wants WATCHDOG=1 (WatchdogSec=); 0 when it asks for none.
    std::chrono::microseconds WatchdogInterval() const { return watchdogInterval_; }

  private:
    void Send(const std::string& state) const;

    bool active_ = false;
    std::chrono::microseconds watchdogInterval_{0};
};

}  // namespace tolvar
