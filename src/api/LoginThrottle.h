#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

namespace tolvar::api {

// Failed logins by address: after `failures` within `window`, that address waits until the
// oldest of them is out of the window. The table keeps at most `addresses` entries, so a client
// that comes from many addresses cannot grow it without bound; the stalest go first.
class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    struct Rules {
        std::size_t failures = 5;
        std::chrono::seconds window{60};
        std::size_t addresses = 4096;
    };

    LoginThrottle() : LoginThrottle(Rules{}) {}
    explicit LoginThrottle(Rules rules) : rules_(rules) {}

    // How long `address` must wait before its next attempt; zero when it may try now.
    std::chrono::seconds Wait(const std::string& address, Clock::time_point now);
    void Failed(const std::string& address, Clock::time_point now);
    void Succeeded(const std::string& address) { failures_.erase(address); }
    std::size_t Addresses() const { return failures_.size(); }

  private:
    void Prune(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    void MakeRoom(Clock::time_point now);

    Rules rules_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> failures_;
};

}  // namespace tolvar::api
