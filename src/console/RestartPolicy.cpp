#include "console/RestartPolicy.h"

#include <algorithm>

namespace tolvar {

std::optional<std::chrono::milliseconds> RestartPolicy::OnUnexpectedEnd(Clock::time_point now) {
    while (!restarts_.empty() && now - restarts_.front() >= limits_.window) {
        restarts_.pop_front();
    }
    const int recent = static_cast<int>(restarts_.size());
    if (recent >= limits_.mostRestarts) {
        return std::nullopt;
    }
    std::chrono::milliseconds delay = limits_.firstDelay;
    for (int i = 0; i < recent && delay < limits_.longestDelay; ++i) {
        delay *= 2;
    }
    restarts_.push_back(now);
    return std::min(delay, limits_.longestDelay);
}

}  // namespace tolvar
