#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "monitor/FormatUptime.h"
#include "monitor/StatsTimerTick.h"

namespace tolvar {
namespace {

struct UptimeCase {
    std::int64_t seconds;
    std::string text;
};

void PrintTo(const UptimeCase& c, std::ostream* os) {
    *os << c.seconds;
}

class FormatUptimeTable : public ::testing::TestWithParam<UptimeCase> {};

TEST_P(FormatUptimeTable, ShowsDaysHoursMinutes) {
    EXPECT_EQ(FormatUptime(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatUptimeTable,
    ::testing::Values(UptimeCase{0, "0d, 00h, 00m"}, UptimeCase{59, "0d, 00h, 00m"},
                      UptimeCase{60, "0d, 00h, 01m"}, UptimeCase{86399, "0d, 23h, 59m"},
                      UptimeCase{86400, "1d, 00h, 00m"},
                      UptimeCase{86400 + 2 * 3600 + 3 * 60 + 4, "1d, 02h, 03m"},
                      UptimeCase{400 * 86400 + 36000, "400d, 10h, 00m"},
                      // The clock was set back after the server started.
                      UptimeCase{-1, "0d, 00h, 00m"}, UptimeCase{-90000, "0d, 00h, 00m"},
                      UptimeCase{std::numeric_limits<std::int64_t>::min(), "0d, 00h, 00m"},
                      UptimeCase{std::numeric_limits<std::int64_t>::max(),
                                 "106751991167300d, 15h, 30m"}));

struct TickCase {
    const char* what;
    int startTicks;
    std::vector<bool> visible;  // one entry per tick
    std::vector<bool> refresh;  // whether that tick asks eserver
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.what;
}

class StatsTimerTickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(StatsTimerTickTable, AsksOnTheSixthTickWhileVisible) {
    const TickCase& c = GetParam();
    int ticks = c.startTicks;
    std::vector<bool> refresh;
    for (const bool visible : c.visible) {
        refresh.push_back(StatsTimerTick(ticks, visible));
    }
    EXPECT_EQ(refresh, c.refresh) << c.what;
}

constexpr bool T = true;
constexpr bool F = false;

INSTANTIATE_TEST_SUITE_P(
    Cases, StatsTimerTickTable,
    ::testing::Values(
        TickCase{"visible throughout: every sixth tick",
                 0,
                 {T, T, T, T, T, T, T, T, T, T, T, T},
                 {F, F, F, F, F, T, F, F, F, F, F, T}},
        TickCase{"hidden ticks count, and the first visible one after them asks at once",
                 0,
                 {F, F, F, F, F, F, F, F, T, T},
                 {F, F, F, F, F, F, F, F, T, F}},
        TickCase{"hidden for a while in between", 0, {T, T, F, F, T, T}, {F, F, F, F, F, T}},
        TickCase{"the sixth tick hidden: the seventh asks",
                 0,
                 {T, T, T, T, T, F, T},
                 {F, F, F, F, F, F, T}},
        // The counter is the program's, not the page's: a page shown again keeps counting
        // from where it was.
        TickCase{"a counter already past five asks on the first visible tick", 9, {T}, {T}},
        TickCase{"a counter at four asks on the second tick", 4, {T, T}, {F, T}}));

TEST(StatsTimerTick, StartsTheCounterAgainAfterAsking) {
    int ticks = 5;
    EXPECT_TRUE(StatsTimerTick(ticks, true));
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(StatsTimerTick(ticks, false));
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace tolvar
