#include "console/ServerState.h"

#include <cstdio>

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

std::string DescribeServerState(const ServerState& state) {
    switch (state.phase) {
        case ServerState::Phase::kRunning: {
            std::tm local{};
            localtime_r(&state.since, &local);
            char clock[8];
            std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour % 100,
                          local.tm_min % 100);
            return LanguageText(language_text::kRunningSince, "running since %1", clock);
        }
        case ServerState::Phase::kEnded:
            return LanguageText(language_text::kEnded, "ended") + " (" +
                   DescribeChildEnd(state.end) + ")";
        case ServerState::Phase::kNotStarted:
        case ServerState::Phase::kStopped:
            break;
    }
    return LanguageText(language_text::kStopped, "stopped");
}

const char* PhaseName(ServerState::Phase phase) {
    switch (phase) {
        case ServerState::Phase::kNotStarted:
            return "not started";
        case ServerState::Phase::kRunning:
            return "running";
        case ServerState::Phase::kStopped:
            return "stopped";
        case ServerState::Phase::kEnded:
            return "ended";
    }
    return "not started";
}

}  // namespace tolvar
