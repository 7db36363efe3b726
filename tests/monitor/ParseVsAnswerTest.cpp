#include "monitor/ParseVsAnswer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "monitor/ColumnTables.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Cells = std::vector<std::string>;

std::vector<Cells> RowCells(const VsAnswer& answer) {
    std::vector<Cells> cells;
    for (const KnownServerRow& row : answer.rows) {
        cells.push_back(CellsOf(row, kKnownServerColumns));
    }
    return cells;
}

const ServerTotals kOld{"1", "2", "3"};

// The worked example: a header line, three server lines, the totals line, a short line.
const std::string kExample =
    "x [header]\n"
    "[7] 192.0.2.7:4661 152 230 x4 x5 x6 Example Server\n"
    "[8] 192.0.2.8:4661 12 900 x4 x5 x6 abc\n"
    "[9] 192.0.2.9:4661 3 40 (x4) x5 x6 abc def\n"
    "x0 x1 250 x3 410 x5 12 working servers\n"
    "a short line\n";

const std::vector<Cells> kExampleRows{
    {"7", "Example", "192.0.2.7", "4661", "152", "230"},
    {"8", "", "192.0.2.8", "4661", "12", "900"},
    {"9", "192.0.2.9", "192.0.2.9", "4661", "3", "40"},
};

TEST(ParseVsAnswer, WorkedExample) {
    const VsAnswer answer = ParseVsAnswer(kExample, false, ServerTotals{});
    EXPECT_THAT(RowCells(answer), ElementsAreArray(kExampleRows));
    EXPECT_EQ(answer.totals, (ServerTotals{"250", "410", "12"}));
}

TEST(ParseVsAnswer, CarriageReturnsBeforeLineFeedsChangeNothingHere) {
    // The carriage return stays in the line but only sticks to the last word, which is never
    // a shown cell of a server line or a totals field.
    std::string crlf;
    for (char c : kExample) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    const VsAnswer answer = ParseVsAnswer(crlf, false, ServerTotals{});
    EXPECT_THAT(RowCells(answer), ElementsAreArray(kExampleRows));
    EXPECT_EQ(answer.totals, (ServerTotals{"250", "410", "12"}));
}

TEST(ParseVsAnswer, WorkingOnlyKeepsThePreviousTotals) {
    const VsAnswer answer = ParseVsAnswer(kExample, true, kOld);
    EXPECT_THAT(RowCells(answer), ElementsAreArray(kExampleRows));
    EXPECT_EQ(answer.totals, kOld);
    EXPECT_EQ(ParseVsAnswer(kExample, true, ServerTotals{}).totals, ServerTotals{});
}

struct LineCase {
    const char* what;
    std::string line;
    std::vector<Cells> rows;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class VsServerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(VsServerLine, GivesTheRow) {
    const LineCase& c = GetParam();
    const VsAnswer answer = ParseVsAnswer("[header]\n" + c.line + "\n", false, kOld);
    EXPECT_THAT(RowCells(answer), ElementsAreArray(c.rows)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VsServerLine,
    ::testing::Values(
        LineCase{"no colon: the whole token is IP and Port",
                 "[1] hub.example 5 6 x x x LongName",
                 {{"1", "", "hub.example", "hub.example", "5", "6"}}},
        LineCase{"only the first colon splits",
                 "1 a:b:c 5 6 x x x Name x",
                 {{"1", "Name", "a", "b:c", "5", "6"}}},
        LineCase{"a trailing colon leaves the port empty",
                 "1 192.0.2.1: 5 6 x x x Name x",
                 {{"1", "Name", "192.0.2.1", "", "5", "6"}}},
        LineCase{"exactly 8 tokens: empty name",
                 "1 192.0.2.1:80 5 6 x x x Longname",
                 {{"1", "", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"a 3-character name is replaced by the IP",
                 "1 192.0.2.1:80 5 6 x x x abc d",
                 {{"1", "192.0.2.1", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"a single dash too",
                 "1 192.0.2.1:80 5 6 x x x - d",
                 {{"1", "192.0.2.1", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"a 4-character name is shown",
                 "1 192.0.2.1:80 5 6 x x x abcd e",
                 {{"1", "abcd", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"the name length counts bytes",
                 "1 192.0.2.1:80 5 6 x x x \xc3\xa9t\xc3\xa9 e",
                 {{"1", "\xc3\xa9t\xc3\xa9", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"brackets inside a name split it",
                 "[1] 192.0.2.1:80 5 6 x x x (Main) Hub",
                 {{"1", "Main", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"brackets glue what they separated",
                 "[1]2 192.0.2.1:80 5 6 x x x Name[s] x",
                 {{"12", "Names", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"runs of blanks are one separator",
                 "  1   192.0.2.1:80  5 6 x x x   Name  x  ",
                 {{"1", "Name", "192.0.2.1", "80", "5", "6"}}},
        LineCase{"7 tokens give no row", "1 192.0.2.1:80 5 6 x x x", {}},
        LineCase{"a totals line is never a row", "1 192.0.2.1:80 5 6 x x working servers x", {}},
        LineCase{"the mark is looked for after the brackets are gone",
                 "1 192.0.2.1:80 5 6 x x working [servers] x",
                 {}},
        LineCase{"an empty line", "", {}}));

struct TotalsCase {
    const char* what;
    std::string lines;
    ServerTotals totals;
};

void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.what;
}

class VsTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(VsTotals, ReadsTokensTwoFourAndSix) {
    const TotalsCase& c = GetParam();
    EXPECT_EQ(ParseVsAnswer("[header]\n" + c.lines, false, kOld).totals, c.totals) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VsTotals,
    ::testing::Values(TotalsCase{"as eserver prints it",
                                 "total users 4100 files 92000 on 17 working servers\n",
                                 {"4100", "92000", "17"}},
                      TotalsCase{"brackets are removed first",
                                 "x x [25] x (41) x [12] working servers\n",
                                 {"25", "41", "12"}},
                      // Fields a short totals line lacks keep the text they had.
                      TotalsCase{"7 tokens: the mark's own word is token 6",
                                 "x x 250 x 410 working servers\n",
                                 {"250", "410", "servers"}},
                      TotalsCase{"6 tokens: the working-servers count is kept",
                                 "b 250 c 410 working servers\n",
                                 {"c", "working", "3"}},
                      TotalsCase{"5 tokens", "a b 250 working servers\n", {"250", "servers", "3"}},
                      TotalsCase{"only the mark", "working servers\n", {"1", "2", "3"}},
                      TotalsCase{"the last totals line wins",
                                 "x x 1 x 2 x 3 working servers\nx x 4 x 5 x 6 working servers\n",
                                 {"4", "5", "6"}},
                      TotalsCase{"a totals line without its line feed is not read",
                                 "x x 4 x 5 x 6 working servers",
                                 {"1", "2", "3"}},
                      TotalsCase{"no totals line keeps all three",
                                 "[1] 192.0.2.1:80 5 6 x x x Name x\n",
                                 {"1", "2", "3"}}));

struct HeaderCase {
    const char* what;
    std::string answer;
    std::vector<std::string> nums;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.what;
}

class VsHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(VsHeader, SkipsThroughTheLineOfTheFirstBracket) {
    const HeaderCase& c = GetParam();
    std::vector<std::string> nums;
    for (const KnownServerRow& row : ParseVsAnswer(c.answer, false, kOld).rows) {
        nums.push_back(row.num);
    }
    EXPECT_THAT(nums, ElementsAreArray(c.nums)) << c.what;
}

const std::string kServer1 = "[1] 192.0.2.1:80 5 6 x x x Name x\n";
const std::string kServer2 = "[2] 192.0.2.2:80 5 6 x x x Name x\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, VsHeader,
    ::testing::Values(
        HeaderCase{"log lines before the header are skipped with it",
                   "eserver log: one two three four five six seven eight nine\n"
                   "another long log line that has more than eight words in it\n"
                   "[server list] 2 known, 2 answering\n" +
                       kServer1 + kServer2,
                   {"1", "2"}},
        HeaderCase{"a log line holding a bracket is taken for the header",
                   "[log] one two three four five six seven eight\n"
                   "server list with more than eight words on its header line\n" +
                       kServer1,
                   {"server", "1"}},
        HeaderCase{"without a header the first server line is lost", kServer1 + kServer2, {"2"}},
        HeaderCase{"an answer without any bracket loses only its first line",
                   "1 192.0.2.1:80 5 6 x x x Name x\n2 192.0.2.2:80 5 6 x x x Name x\n"
                   "3 192.0.2.3:80 5 6 x x x Name x\n",
                   {"2", "3"}},
        HeaderCase{"a header without a line feed leaves nothing", "[server list] 2 known", {}},
        HeaderCase{"an answer cut inside a line keeps the whole lines before it",
                   "[header]\n" + kServer1 + "[2] 192.0.2.2:80 5 6 x x x Na",
                   {"1"}},
        HeaderCase{"an answer cut right after a line feed", "[header]\n" + kServer1, {"1"}},
        HeaderCase{"an empty answer", "", {}}));

TEST(ParseVsAnswer, EmptyAnswerKeepsTheTotals) {
    const VsAnswer answer = ParseVsAnswer("", false, kOld);
    EXPECT_THAT(answer.rows, IsEmpty());
    EXPECT_EQ(answer.totals, kOld);
}

TEST(ParseVsAnswer, RowsKeepTheOrderOfTheAnswer) {
    std::string text = "[header]\n";
    for (const char* num : {"9", "3", "7", "1"}) {
        text += std::string(num) + " 192.0.2.1:80 5 6 x x x Name x\n";
    }
    std::vector<std::string> nums;
    for (const KnownServerRow& row : ParseVsAnswer(text, false, kOld).rows) {
        nums.push_back(row.num);
    }
    EXPECT_THAT(nums, ElementsAre("9", "3", "7", "1"));
}

}  // namespace
}  // namespace tolvar
