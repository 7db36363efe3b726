#include "monitor/ParseVcAnswer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "monitor/ColumnTables.h"

namespace tolvar {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Cells = std::vector<std::string>;

std::vector<Cells> RowCells(const std::vector<ClientRow>& rows) {
    std::vector<Cells> cells;
    for (const ClientRow& row : rows) {
        cells.push_back(CellsOf(row, kClientColumns));
    }
    return cells;
}

const std::string kHeadingLine = "num x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16";
const std::string kHeading = kHeadingLine + "\n";
const std::string kClient =
    "[12] 192.0.2.5* x2 p:60 x4 x5 p:25 x7 x8 x9 x10 x11 x12 p:3 x14 p:ab Sample x17\n";
const Cells kClientCells{"12", "192.0.2.5", "Sample", "60", "yes", "25", "3", "ab"};

TEST(ParseVcAnswer, WorkedExample) {
    const std::string answer = kHeading + kClient + "[13] 192.0.2.6 x2 p:59 x4\n";
    EXPECT_THAT(RowCells(ParseVcAnswer(answer)), ElementsAreArray({kClientCells}));
}

TEST(ParseVcAnswer, ReadsTheLayoutEserverPrints) {
    const std::string answer =
        "num     id                port  ver  kind     zlib share time     reqs offr in      out"
        "      list srch udp    flags | name\n"
        "[    1] 192.0.2.44        4662 v:60 eMule    z:1  f:120  t:95s    r:4   a:0   i:31k   "
        "o:12k    l:1  s:7   u:4672 F:ez  | Lucky Peer\n"
        "[    2] 198.51.100.3*     4662 v:59 mlTolvar z:0  f:0    t:4s     r:0   a:0   i:1k    "
        "o:0k     l:0  s:0   u:0    F:ml  | anon\n"
        "2 clients listed, 2 connected\n";
    EXPECT_THAT(
        RowCells(ParseVcAnswer(answer)),
        ElementsAreArray({Cells{"1", "192.0.2.44", "Lucky", "60", "no", "120", "7", "ez"},
                          Cells{"2", "198.51.100.3", "anon", "59", "yes", "0", "0", "ml"}}));
}

// A client line of exactly 17 tokens with the given tokens replaced.
std::string ClientLine(std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> tokens{"5",    "10.0.0.1", "x2",  "v:60", "x4",  "x5",
                                    "f:12", "x7",       "x8",  "x9",   "x10", "x11",
                                    "x12",  "s:3",      "x14", "F:ez", "Name"};
    for (const auto& [index, text] : changes) {
        tokens[static_cast<std::size_t>(index)] = text;
    }
    std::string line = tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        line += " " + tokens[i];
    }
    return line;
}

struct LineCase {
    const char* what;
    std::string line;
    std::vector<Cells> rows;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class VcClientLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(VcClientLine, GivesTheRow) {
    const LineCase& c = GetParam();
    EXPECT_THAT(RowCells(ParseVcAnswer(c.line + "\n")), ElementsAreArray(c.rows)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VcClientLine,
    ::testing::Values(LineCase{"exactly 17 tokens",
                               ClientLine({}),
                               {{"5", "10.0.0.1", "Name", "60", "no", "12", "3", "ez"}}},
                      LineCase{"16 tokens give no row", ClientLine({{16, ""}}), {}},
                      LineCase{"several stars all go",
                               ClientLine({{1, "*10.0*.0.1**"}}),
                               {{"5", "10.0.0.1", "Name", "60", "yes", "12", "3", "ez"}}},
                      LineCase{"a lone star leaves an empty ID",
                               ClientLine({{1, "*"}}),
                               {{"5", "", "Name", "60", "yes", "12", "3", "ez"}}},
                      LineCase{"the heading word is case-sensitive: Num is a client",
                               "Num x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16",
                               {{"Num", "x1", "x16", "", "no", "", "3", "5"}}},
                      LineCase{
                          "the heading is skipped however long", kHeadingLine + " x17 x18", {}},
                      LineCase{"a bar between words is a space",
                               ClientLine({{15, "F:ez|Name"}, {16, ""}}),
                               {{"5", "10.0.0.1", "Name", "60", "no", "12", "3", "ez"}}},
                      LineCase{"a closing bracket is a space",
                               ClientLine({{15, "F:ez]Name"}, {16, ""}}),
                               {{"5", "10.0.0.1", "Name", "60", "no", "12", "3", "ez"}}},
                      LineCase{"opening brackets and parentheses glue",
                               ClientLine({{16, "(Big[Name)"}}),
                               {{"5", "10.0.0.1", "BigName", "60", "no", "12", "3", "ez"}}},
                      LineCase{"a name of several words shows its first",
                               ClientLine({{16, "Lucky Peer Two"}}),
                               {{"5", "10.0.0.1", "Lucky", "60", "no", "12", "3", "ez"}}},
                      LineCase{"tokens of two characters or fewer give empty cells",
                               ClientLine({{3, "v:"}, {6, "f"}, {13, "s:"}, {15, "F:"}}),
                               {{"5", "10.0.0.1", "Name", "", "no", "", "", ""}}},
                      LineCase{"only the first two characters are dropped",
                               ClientLine({{3, "ver60"}, {6, "f:"}, {13, "123"}, {15, "F::x"}}),
                               {{"5", "10.0.0.1", "Name", "r60", "no", "", "3", ":x"}}},
                      LineCase{"a bare line", "", {}}));

struct AnswerCase {
    const char* what;
    std::string answer;
    std::vector<Cells> rows;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.what;
}

class VcAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(VcAnswer, ExaminesEveryCompleteLine) {
    const AnswerCase& c = GetParam();
    EXPECT_THAT(RowCells(ParseVcAnswer(c.answer)), ElementsAreArray(c.rows)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VcAnswer,
    ::testing::Values(
        AnswerCase{
            "log lines before the answer are too short to be rows",
            "eserver: new connection from 192.0.2.9\n[info] 3 sources found\n" + kHeading + kClient,
            {kClientCells}},
        AnswerCase{"nothing before the answer is skipped: the first line is read too",
                   kClient,
                   {kClientCells}},
        AnswerCase{"a last line without a line feed is not read",
                   kHeading + kClient + kClient.substr(0, kClient.size() - 1),
                   {kClientCells}},
        AnswerCase{"an answer cut inside the first line", kClient.substr(0, 20), {}},
        // The carriage return stays part of the line, so it sticks to the line's last word.
        AnswerCase{"CR LF endings",
                   kHeadingLine + "\r\n" + ClientLine({}) + "\r\n" +
                       ClientLine({{16, "Name x17"}}) + "\r\n",
                   {{"5", "10.0.0.1", "Name\r", "60", "no", "12", "3", "ez"},
                    {"5", "10.0.0.1", "Name", "60", "no", "12", "3", "ez"}}},
        AnswerCase{"an empty answer", "", {}}));

TEST(ParseVcAnswer, KeepsTheOrderOfTheAnswer) {
    std::string answer;
    for (const char* num : {"8", "2", "5"}) {
        answer += ClientLine({{0, num}}) + "\n";
    }
    std::vector<std::string> nums;
    for (const ClientRow& row : ParseVcAnswer(answer)) {
        nums.push_back(row.num);
    }
    EXPECT_THAT(nums, ElementsAreArray({"8", "2", "5"}));
    EXPECT_THAT(ParseVcAnswer(kHeading), IsEmpty());
}

}  // namespace
}  // namespace tolvar
