#include "console/AnswerWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

using Clock = AnswerWatch::Clock;
using std::chrono::milliseconds;

struct Arrival {
    int atMs;  // after the acceptance
    std::string piece;
};

// Output before the acceptance (at negative times), the acceptance at 0, then the answer.
struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    int notSettledAtMs;  // the latest time at which the answer must not count as ended
    int settledAtMs;     // the earliest time at which it must
};

TEST(AnswerWatchTest, TheAnswerEndsOnceOnlyLoneLogLinesCameForTheQuietSpan) {
    // Quiet 250 ms; a lone line needs a pause of 30 ms before it.
    const std::string stats = "server statistics\n25 clients: 12 zlib\nuptime 0 s\n";
    const Case cases[] = {
        {"one write", {{10, stats}}, 259, 260},
        {"pieces 100 ms apart, mid-line",
         {{10, "server "}, {110, "statistics\n25 c"}, {210, "lients\n"}},
         459,
         460},
        {"two lines in one piece are no log line",
         {{10, stats}, {200, "a line\nanother\n"}},
         449,
         450},
        {"a lone line soon after the answer is part of it",
         {{10, stats}, {20, "log: command g\n"}},
         269,
         270},
        {"log lines every 100 ms do not keep it growing",
         {{10, stats}, {110, "log: tick 1\n"}, {210, "log: tick 2\n"}, {310, "log: tick 3\n"}},
         259,
         340},
        {"log lines every 400 ms do not either", {{10, stats}, {230, "log: tick 1\n"}}, 259, 260},
        {"a lone line just in must be 30 ms old", {{10, stats}, {300, "log: tick 1\n"}}, 329, 330},
        {"the rest of a line is part of the answer",
         {{10, "server statistics\n25 clients"}, {200, ": 12 zlib\n"}},
         449,
         450},
        {"the first piece counts even as a lone line",
         {{-500, "log: before\n"}, {100, "set maxClients=300\n"}},
         349,
         350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerWatch watch;
        const Clock::time_point accepted{std::chrono::seconds(100)};
        bool acceptedYet = false;
        for (const Arrival& arrival : c.arrivals) {
            if (arrival.atMs >= 0 && !acceptedYet) {
                watch.Accept();
                acceptedYet = true;
            }
            watch.Arrived(accepted + milliseconds(arrival.atMs), arrival.piece);
        }
        EXPECT_FALSE(watch.Settled(accepted + milliseconds(c.notSettledAtMs)));
        EXPECT_TRUE(watch.Settled(accepted + milliseconds(c.settledAtMs)));
    }
}

TEST(AnswerWatchTest, ALoneLineJustInIsLookedAtAgainOnceItIsOldEnough) {
    AnswerWatch watch;
    const Clock::time_point start{std::chrono::seconds(100)};
    watch.Accept();
    watch.Arrived(start + milliseconds(10), "server statistics\n25 clients: 12 zlib\n");
    watch.Arrived(start + milliseconds(300), "log: tick 1\n");
    // The answer itself is not quiet yet: the usual beat.
    EXPECT_EQ(watch.RecheckAt(start + milliseconds(200)), std::nullopt);
    EXPECT_EQ(watch.RecheckAt(start + milliseconds(305)), start + milliseconds(330));
    EXPECT_FALSE(watch.Settled(start + milliseconds(305)));
    EXPECT_EQ(watch.RecheckAt(start + milliseconds(330)), std::nullopt);
    EXPECT_TRUE(watch.Settled(start + milliseconds(330)));
}

TEST(AnswerWatchTest, NothingHasEndedBeforeTheFirstPieceOfTheAnswer) {
    AnswerWatch watch;
    const Clock::time_point start{std::chrono::seconds(100)};
    watch.Arrived(start, "log: from an earlier answer\n");
    watch.Accept();
    EXPECT_FALSE(watch.Settled(start + std::chrono::seconds(5)));
    watch.Arrived(start + std::chrono::seconds(6), "x");
    EXPECT_TRUE(watch.Settled(start + std::chrono::seconds(7)));
    // A new acceptance starts over.
    watch.Accept();
    EXPECT_FALSE(watch.Settled(start + std::chrono::seconds(8)));
}

TEST(AnswerWatchTest, OutputThatNeverPausesForALoneLineKeepsGrowing) {
    AnswerWatch watch;
    const Clock::time_point start{std::chrono::seconds(100)};
    watch.Accept();
    // A line every 20 ms, too close together to be told from an answer written line by line.
    for (int ms = 0; ms <= 2000; ms += 20) {
        watch.Arrived(start + milliseconds(ms), "log: busy\n");
        EXPECT_FALSE(watch.Settled(start + milliseconds(ms + 19)));
        EXPECT_EQ(watch.RecheckAt(start + milliseconds(ms + 19)), std::nullopt);
    }
}

}  // namespace
}  // namespace tolvar
