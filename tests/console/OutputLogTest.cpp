#include "console/OutputLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tolvar {
namespace {

using Stream = OutputLog::Stream;
using Entry = std::pair<Stream, std::string>;

std::vector<Entry> Entries(const OutputLog& log, std::uint64_t after = 0) {
    std::vector<Entry> entries;
    for (const OutputLog::Line& line : log.LinesAfter(after)) {
        entries.emplace_back(line.stream, line.text);
    }
    return entries;
}

TEST(OutputLogTest, PiecesBecomeLinesOfTheirStream) {
    OutputLog log;
    log.Append(Stream::kOut, "log: sta");
    log.Append(Stream::kOut, "rting\r\nlog: ready\n[  1] 192.0.2.1");
    EXPECT_EQ(log.LineCount(), 2u) << "an open line waits for its end";
    // Error text in the middle of a line ends that line: the two must not be glued together.
    log.Append(Stream::kErr, "warning: disk\n");
    log.Append(Stream::kOut, ":4661\n\n");
    log.AddNote("eserver ended (exit code 3)");
    EXPECT_THAT(Entries(log),
                ::testing::ElementsAre(
                    Entry{Stream::kOut, "log: starting"}, Entry{Stream::kOut, "log: ready"},
                    Entry{Stream::kOut, "[  1] 192.0.2.1"}, Entry{Stream::kErr, "warning: disk"},
                    Entry{Stream::kOut, ":4661"}, Entry{Stream::kOut, ""},
                    Entry{Stream::kNote, "eserver ended (exit code 3)"}));
    EXPECT_EQ(log.LastNumber(), 7u);
    EXPECT_THAT(Entries(log, 5),
                ::testing::ElementsAre(Entry{Stream::kOut, ""},
                                       Entry{Stream::kNote, "eserver ended (exit code 3)"}));
    EXPECT_TRUE(log.LinesAfter(7).empty());

    log.Append(Stream::kOut, "partial");
    log.Flush();
    EXPECT_EQ(log.LinesAfter(7).at(0).text, "partial");
    log.Clear();
    EXPECT_EQ(log.LineCount(), 0u);
    log.Append(Stream::kOut, "after\n");
    EXPECT_EQ(log.LinesAfter(0).at(0).number, 9u) << "numbers go on after Clear";
}

TEST(OutputLogTest, OnlyTheNewestLinesAreKeptUnderAFlood) {
    OutputLog log(1000);
    std::string flood;
    for (int i = 1; i <= 250000; ++i) {
        flood += "line " + std::to_string(i) + "\n";
    }
    for (std::size_t at = 0; at < flood.size(); at += 80) {
        log.Append(Stream::kOut, std::string_view(flood).substr(at, 80));
    }
    EXPECT_EQ(log.LineCount(), 1000u);
    const std::vector<OutputLog::Line> kept = log.LinesAfter(0);
    EXPECT_EQ(kept.front().text, "line 249001");
    EXPECT_EQ(kept.back().text, "line 250000");
    // A view that last saw line 10 learns from the first number that lines were dropped.
    EXPECT_EQ(log.LinesAfter(10).front().number, 249001u);
    log.SetMaxLines(3);
    EXPECT_EQ(Entries(log).front().second, "line 249998");
}

}  // namespace
}  // namespace tolvar
