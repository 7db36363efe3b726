#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace esim {

// Time since start, and the optional end by itself ("exit_after_ms"). Every wait of the server
// goes through Sleep, so the end comes on time also while an answer is being delayed.
class SimClock {
  public:
    SimClock(std::int64_t exitAfterMs, int exitCode);

    std::int64_t ElapsedMs() const;
    std::int64_t UptimeSeconds() const { return ElapsedMs() / 1000; }

    // Milliseconds until the end by itself, if one is set (0 when it is due).
    std::optional<std::int64_t> MsUntilExit() const;

    // Ends the process with the exit code when the end by itself is due.
    void ExitIfDue() const;

    // Waits, but ends the process instead when the end by itself falls inside the wait.
    void Sleep(std::int64_t ms) const;

    [[noreturn]] void Exit() const;

  private:
    std::chrono::steady_clock::time_point start_;
    std::int64_t exitAfterMs_;
    int exitCode_;
};

}  // namespace esim
