#include "api/LoginThrottle.h"

namespace tolvar::api {

void LoginThrottle::Prune(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    while (!times.empty() && now - times.front() >= rules_.window)
        times.pop_front();
}

std::chrono::seconds LoginThrottle::Wait(const std::string& address, Clock::time_point now) {
    auto it = failures_.find(address);
    if (it == failures_.end())
        return std::chrono::seconds(0);
    Prune(it->second, now);
    if (it->second.empty()) {
        failures_.erase(it);
        return std::chrono::seconds(0);
    }
    if (it->second.size() < rules_.failures)
        return std::chrono::seconds(0);
    const auto left = rules_.window - (now - it->second.front());
    // Rounded up, so a client that waits the time it is told is let in.
    return std::chrono::ceil<std::chrono::seconds>(left);
}

void LoginThrottle::Failed(const std::string& address, Clock::time_point now) {
    if (failures_.find(address) == failures_.end())
        MakeRoom(now);
    auto& times = failures_[address];
    Prune(times, now);
    times.push_back(now);
    // More than the limit need not be kept: the wait depends on the oldest of the last few.
    while (times.size() > rules_.failures)
        times.pop_front();
}

void LoginThrottle::MakeRoom(Clock::time_point now) {
    if (failures_.size() < rules_.addresses)
        return;
    for (auto it = failures_.begin(); it != failures_.end();) {
        Prune(it->second, now);
        it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
    while (failures_.size() >= rules_.addresses) {
        auto stalest = failures_.begin();
        for (auto it = failures_.begin(); it != failures_.end(); ++it) {
            if (it->second.back() < stalest->second.back())
                stalest = it;
        }
        failures_.erase(stalest);
    }
}

}  // namespace tolvar::api
