#pragma once

#include <ctime>
#include <string>

#include "console/ChildEnd.h"

namespace tolvar {

// What the operator should know of eserver at a glance: whether it runs and since when, or how
// its last run ended. Plain data, so a window title, a tray tip or a page without widgets can
// show it alike.
struct ServerState {
    enum class Phase {
        kNotStarted,  // no run yet, or the last start failed
        kRunning,
        kStopped,  // ended after Stop, Exit or a restart asked it to
        kEnded,    // ended by itself: crashed, or exited without being asked
    };
    Phase phase = Phase::kNotStarted;
    std::time_t since = 0;  // start of the run (also of the one that ended)
    ChildEnd end;           // for kEnded
    // Counts the runs of the session from 1; the state of a run's end keeps its number, so each
    // end can be told once, also of runs started within the same second.
    unsigned run = 0;

    bool operator==(const ServerState&) const = default;
};

// "running since 14:05" (local time), "stopped", "ended (exit code 3)", "ended (signal SIGSEGV)".
std::string DescribeServerState(const ServerState& state);

// The phase as one word or two, for programs that report it: "not started", "running",
// "stopped", "ended".
const char* PhaseName(ServerState::Phase phase);

}  // namespace tolvar
