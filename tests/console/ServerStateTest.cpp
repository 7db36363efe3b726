#include "console/ServerState.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>

namespace tolvar {
namespace {

TEST(ServerStateTest, TextsForTheTitleAndTheTray) {
    using Phase = ServerState::Phase;
    // A fixed zone, so the clock reads the same everywhere.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        ServerState state;
        const char* text;
    };
    const Case cases[] = {
        {{Phase::kNotStarted, 0, {}}, "stopped"},
        {{Phase::kRunning, 14 * 3600 + 5 * 60 + 59, {}}, "running since 14:05"},
        {{Phase::kStopped, 0, {ChildEnd::Kind::kExited, 1}}, "stopped"},
        {{Phase::kEnded, 0, {ChildEnd::Kind::kExited, 3}}, "ended (exit code 3)"},
        {{Phase::kEnded, 0, {ChildEnd::Kind::kSignalled, SIGSEGV}}, "ended (signal SIGSEGV)"},
        {{Phase::kEnded, 0, {ChildEnd::Kind::kSignalled, 250}}, "ended (signal 250)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeServerState(c.state), c.text);
    }
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace tolvar
