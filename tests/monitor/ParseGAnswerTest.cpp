#include "monitor/ParseGAnswer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvar {
namespace {

// Every field set, so a test sees which ones an answer replaced.
const ServerStats kOld{"c", "z", "e", "m", "s", "w", "f", "1d, 00h, 00m"};

ServerStats With(ServerStats stats, std::string ServerStats::*field, std::string value) {
    stats.*field = std::move(value);
    return stats;
}

TEST(ParseGAnswer, WorkedExample) {
    const std::string answer =
        "120 x1 30 x3 85 x5 5 zlib\n"
        "450 keyw\n"
        "12 x1 x2 40 wservers\n"
        "7 zlib\n";
    EXPECT_EQ(ParseGAnswer(answer, ServerStats{}),
              (ServerStats{"120", "30", "85", "5", "40", "12", "450", ""}));
}

TEST(ParseGAnswer, ReadsTheLayoutEserverPrints) {
    const std::string answer =
        "server statistics\n"
        "120 clients: 30 zlib, 85 eMule, 5 mlTolvar\n"
        "450 files shared, 9000 keywords\n"
        "12 wservers of 40 servers known\n"
        "uptime 93784 s (1d 02h 03m)\n"
        "limits: maxClients 500, hardLimit 600, softLimit 400\n"
        "compression: enabled true, clients only false, level 6\n";
    EXPECT_EQ(ParseGAnswer(answer, kOld),
              (ServerStats{"120", "30", "85", "5", "40", "12", "450", kOld.uptime}));
}

struct LineCase {
    const char* what;
    std::string line;
    ServerStats stats;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class GLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(GLine, SetsItsGroups) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ParseGAnswer(c.line + "\n", kOld), c.stats) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLine,
    ::testing::Values(
        LineCase{"7 zlib: fewer than 8 tokens change nothing", "7 zlib", kOld},
        LineCase{"zlib with 7 tokens", "1 x 2 x 3 x zlib", kOld},
        LineCase{"zlib and wservers on one line set both groups",
                 "1 x 2 x 3 x 4 zlib wservers",
                 {"1", "2", "3", "4", "x", "1", "f", kOld.uptime}},
        LineCase{"the keywords match inside longer words",
                 "9 x 8 x 7 x 6 zlibx keyword",
                 {"9", "8", "7", "6", "s", "w", "9", kOld.uptime}},
        LineCase{"keywords are case-sensitive", "9 x 8 x 7 x 6 ZLIB KEYW WSERVERS", kOld},
        LineCase{"parentheses are removed",
                 "(120) x1 (30) x3 85 x5 (5) zlib",
                 {"120", "30", "85", "5", "s", "w", "f", kOld.uptime}},
        LineCase{"square brackets stay", "[450] keyw",
                 With(kOld, &ServerStats::filesShared, "[450]")},
        LineCase{"a keyword may be the only token", "keyw",
                 With(kOld, &ServerStats::filesShared, "keyw")},
        // A "wservers" line too short to hold the server count keeps the count shown.
        LineCase{"wservers with 3 tokens keeps the servers", "12 wservers of",
                 With(kOld, &ServerStats::workingServers, "12")},
        LineCase{"wservers with 4 tokens", "12 wservers of 40",
                 With(With(kOld, &ServerStats::workingServers, "12"), &ServerStats::servers, "40")},
        LineCase{"a line with no keyword", "uptime 93784 s", kOld},
        LineCase{"an empty line", "", kOld}));

TEST(ParseGAnswer, LaterLinesOverwriteEarlierOnes) {
    EXPECT_EQ(ParseGAnswer("1 keyw\n2 keyw\n", kOld).filesShared, "2");
}

TEST(ParseGAnswer, ReadsOnlyCompleteLines) {
    // Cut inside the second line: the first is read, the rest waits for the next answer.
    EXPECT_EQ(ParseGAnswer("450 keyw\n12 x1 x2 40 wserv", kOld),
              With(kOld, &ServerStats::filesShared, "450"));
    EXPECT_EQ(ParseGAnswer("450 keyw", kOld), kOld);
    EXPECT_EQ(ParseGAnswer("", kOld), kOld);
}

TEST(ParseGAnswer, CarriageReturnsStickToTheLastWord) {
    EXPECT_EQ(
        ParseGAnswer("450 keyw\r\n12 wservers of 40\r\n", kOld),
        With(With(With(kOld, &ServerStats::filesShared, "450"), &ServerStats::workingServers, "12"),
             &ServerStats::servers, "40\r"));
}

}  // namespace
}  // namespace tolvar
