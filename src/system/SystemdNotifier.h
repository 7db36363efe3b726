#pragma once

#include <chrono>
#include <string>

namespace tolvar {

// Tells systemd how a service stands, by the datagrams of sd_notify(3) on the socket of
// NOTIFY_SOCKET: ready, what it is doing, stopping, still alive. Written here rather than
// linked from libsystemd, which with the libraries it brings costs the service most of a
// megabyte of resident memory for these few lines. Started without NOTIFY_SOCKET (on a
// terminal, by a test) every call does nothing.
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
    std::string socket_;  // as NOTIFY_SOCKET names it
    std::chrono::microseconds watchdogInterval_{0};
};

}  // namespace tolvar
