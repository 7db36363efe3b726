#include "console/ServerState.h"

#include <cstdio>

namespace tolvar {

std::string DescribeServerState(const ServerState& state) {
    switch (state.phase) {
        case ServerState::Phase::kRunning: {
            std::tm local{};
            localtime_r(&state.since, &local);
            char clock[8];
            std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour % 100,
                          local.tm_min % 100);
            return std::string("running since ") + clock;
        }
        case ServerState::Phase::kEnded:
            return "ended (" + DescribeChildEnd(state.end) + ")";
        case ServerState::Phase::kNotStarted:
        case ServerState::Phase::kStopped:
            break;
    }
    return "stopped";
}

}  // namespace tolvar
