// A monitoring page's own question when it is shown: once, at the first show that finds the
// server running and the page neither filled nor asked before.
#include "monitor/FirstShowQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

// What happened to the page before the show under test.
enum class Before { kShownRunning, kShownStopped, kFilled, kAsked };

TEST(FirstShowQuery, AsksOnceAtTheFirstShowThatFindsTheServerRunningUnfilled) {
    struct Case {
        const char* name;
        std::vector<Before> before;
        bool running;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"first show, running, never filled", {}, true, true},
        {"first show, stopped", {}, false, false},
        {"second show after the first asked", {Before::kShownRunning}, true, false},
        {"filled before its first show", {Before::kFilled}, true, false},
        {"asked by Refresh or the timer before", {Before::kAsked}, true, false},
        {"shown stopped, then shown running", {Before::kShownStopped}, true, true},
        {"shown stopped twice, then shown stopped",
         {Before::kShownStopped, Before::kShownStopped},
         false,
         false},
        {"shown stopped, filled, then shown running",
         {Before::kShownStopped, Before::kFilled},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstShowQuery query;
        for (Before step : c.before) {
            switch (step) {
                case Before::kShownRunning:
                    EXPECT_TRUE(query.OnShown(true));
                    break;
                case Before::kShownStopped:
                    EXPECT_FALSE(query.OnShown(false));
                    break;
                case Before::kFilled:
                    query.OnFilled();
                    break;
                case Before::kAsked:
                    query.OnAsked();
                    break;
            }
        }
        EXPECT_EQ(query.OnShown(c.running), c.asks);
        // After a show while the server runs, no later show asks.
        if (c.running) {
            EXPECT_FALSE(query.OnShown(true));
        }
    }
}

}  // namespace
}  // namespace tolvar
