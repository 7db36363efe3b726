#include "console/RestartPolicy.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(RestartPolicyTest, DelaysDoubleAndFiveRestartsWithinTenMinutesStopTheAttempts) {
    RestartPolicy policy;
    RestartPolicy::Clock::time_point now{};
    struct Step {
        RestartPolicy::Clock::duration after;  // since the step before
        std::optional<milliseconds> delay;
    };
    const Step steps[] = {
        {seconds(0), seconds(5)},
        {seconds(30), seconds(10)},
        {seconds(30), seconds(20)},
        {seconds(30), seconds(40)},
        {seconds(30), seconds(80)},
        {seconds(30), std::nullopt},
        // Eight minutes on, the two oldest have left the ten minutes: three still count.
        {minutes(8), seconds(40)},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        now += step.after;
        EXPECT_EQ(policy.OnUnexpectedEnd(now), step.delay);
    }
    policy.Reset();
    EXPECT_EQ(policy.OnUnexpectedEnd(now), seconds(5));
}

TEST(RestartPolicyTest, TheDelayNeverExceedsItsLongest) {
    RestartPolicy policy({seconds(5), minutes(5), minutes(10), 100});
    RestartPolicy::Clock::time_point now{};
    std::optional<milliseconds> last;
    for (int i = 0; i < 12; ++i) {
        last = policy.OnUnexpectedEnd(now);
        now += seconds(1);
    }
    EXPECT_EQ(last, minutes(5));
}

}  // namespace
}  // namespace tolvar
