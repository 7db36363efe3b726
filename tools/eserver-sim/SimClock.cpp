#include "SimClock.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace esim {

SimClock::SimClock(std::int64_t exitAfterMs, int exitCode)
    : start_(std::chrono::steady_clock::now()), exitAfterMs_(exitAfterMs), exitCode_(exitCode) {}

std::int64_t SimClock::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

std::optional<std::int64_t> SimClock::MsUntilExit() const {
    if (exitAfterMs_ <= 0) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, exitAfterMs_ - ElapsedMs());
}

void SimClock::ExitIfDue() const {
    std::optional<std::int64_t> left = MsUntilExit();
    if (left && *left == 0) {
        Exit();
    }
}

void SimClock::Sleep(std::int64_t ms) const {
    if (ms <= 0) {
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::optional<std::int64_t> left = MsUntilExit();
    if (left && *left <= ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*left));
        Exit();
    }
    std::this_thread::sleep_until(until);
}

void SimClock::Exit() const {
    std::exit(exitCode_);
}

}  // namespace esim
