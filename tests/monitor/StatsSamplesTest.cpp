// The samples of a run and their lines for the statistics file.
#include "monitor/StatsSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/StatsCsv.h"

namespace tolvar {
namespace {

ServerStats Counts(std::string clients, std::string servers, std::string files) {
    ServerStats stats;
    stats.connectedClients = std::move(clients);
    stats.servers = std::move(servers);
    stats.filesShared = std::move(files);
    stats.zlibClients = "99";  // not sampled
    return stats;
}

TEST(StatsSamples, KeepsTheCountsInOrderAndTellsEveryObserverInTurn) {
    StatsSamples samples;
    std::vector<std::string> told;
    samples.Observe([&](const StatsSample& s) { told.push_back("a" + std::to_string(s.time)); });
    samples.Observe([&](const StatsSample& s) { told.push_back("b" + std::to_string(s.time)); });

    samples.Add(100, Counts("25", "12", "7959"));
    samples.Add(160, Counts("", "13", "x"));

    ASSERT_EQ(samples.Size(), 2u);
    EXPECT_EQ(samples.Samples()[0], (StatsSample{100, 25, 12, 7959}));
    EXPECT_EQ(samples.Samples()[1], (StatsSample{160, std::nullopt, 13, std::nullopt}));
    EXPECT_EQ(told, (std::vector<std::string>{"a100", "b100", "a160", "b160"}));
}

TEST(StatsSamples, ALongRunDropsTheOldestSamples) {
    StatsSamples samples(3);
    for (int time = 1; time <= 5; ++time) {
        samples.Add(time, Counts("1", "1", "1"));
    }
    ASSERT_EQ(samples.Size(), 3u);
    EXPECT_EQ(samples.Samples().front().time, 3);
    EXPECT_EQ(samples.Samples().back().time, 5);
}

TEST(StatsSamples, ACountIsTheLeadingNumberOfAFieldOrNone) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"25", 25},
        {" 12", 12},
        {"7959 files", 7959},
        {"0", 0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"x7", std::nullopt},
        {"-3", std::nullopt},
        {"99999999999999999999", INT64_MAX},
    };
    for (const auto& [field, count] : cases) {
        EXPECT_EQ(CountOf(field), count) << '"' << field << '"';
    }
}

TEST(StatsCsv, ALineHoldsTheUtcTimeAndTheCountsWithGapsEmpty) {
    EXPECT_EQ(StatsCsvHeader(), "time,connected clients,servers,files shared\n");
    EXPECT_EQ(StatsCsvLine({0, 25, 12, 7959}), "1970-01-01T00:00:00Z,25,12,7959\n");
    EXPECT_EQ(StatsCsvLine({1798097552, std::nullopt, 0, std::nullopt}),
              "2026-12-24T07:32:32Z,,0,\n");
}

}  // namespace
}  // namespace tolvar
