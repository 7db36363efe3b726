#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace tolvar {

// When to start eserver again after it ended by itself, for an operator who asked for that:
// after a delay that doubles with every restart of the last ten minutes (5 s, 10 s, ... up to
// 5 min), and not at all once five restarts fell within ten minutes, since a server that keeps
// crashing needs a person. Times are passed in, so the rule is tested without waiting.
class RestartPolicy {
  public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::chrono::milliseconds firstDelay{5000};
        std::chrono::milliseconds longestDelay{5 * 60 * 1000};
        std::chrono::milliseconds window{10 * 60 * 1000};
        int mostRestarts = 5;
    };

    RestartPolicy() = default;
    explicit RestartPolicy(const Limits& limits) : limits_(limits) {}

    // eserver ended by itself at `now`: the delay before it is started again, or nothing when
    // the attempts stop. Each delay given counts as a restart.
    std::optional<std::chrono::milliseconds> OnUnexpectedEnd(Clock::time_point now);
    // The operator started or stopped the server: what came before no longer counts.
    void Reset() { restarts_.clear(); }

  private:
    Limits limits_;
    std::deque<Clock::time_point> restarts_;
};

}  // namespace tolvar
