#include "text/SplitTokens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<std::string> pieces;
};

class SplitTokensTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTokensTable, GivesTheNonEmptyPieces) {
    const SplitCase& c = GetParam();
    std::vector<std::string> pieces;
    SplitTokens(c.text, c.separator, pieces);
    EXPECT_THAT(pieces, ElementsAreArray(c.pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTokensTable,
    ::testing::Values(SplitCase{"  a  b ", " ", {"a", "b"}}, SplitCase{"", " ", {}},
                      SplitCase{"abc", " ", {"abc"}},
                      // A tab or a carriage return is an ordinary character for the blank.
                      SplitCase{"a\tb c", " ", {"a\tb", "c"}},
                      SplitCase{"x\r\n y", " ", {"x\r\n", "y"}},
                      SplitCase{"x\n\ny\n", "\n", {"x", "y"}},
                      // Separators of two characters, as the server-list reader uses them, and
                      // overlapping candidates that must not split twice.
                      SplitCase{"a||b|c", "||", {"a", "b|c"}},
                      SplitCase{"a|||b", "||", {"a", "|b"}}, SplitCase{"||||", "||", {}},
                      SplitCase{"aaa", "aa", {"a"}}));

TEST(SplitTokens, AppendsBehindEntriesAlreadyInTheList) {
    std::vector<std::string> pieces{"old"};
    SplitTokens("new one", " ", pieces);
    EXPECT_THAT(pieces, ElementsAre("old", "new", "one"));
}

TEST(SplitTokens, KeepsEmbeddedNulBytes) {
    std::vector<std::string> pieces;
    SplitTokens(std::string("a\0b c", 5), " ", pieces);
    EXPECT_THAT(pieces, ElementsAre(std::string("a\0b", 3), "c"));
}

TEST(SplitTokens, EmptySeparatorLeavesTheTextWhole) {
    std::vector<std::string> pieces;
    SplitTokens("a b", "", pieces);
    EXPECT_THAT(pieces, ElementsAre("a b"));
    pieces.clear();
    SplitTokens("", "", pieces);
    EXPECT_THAT(pieces, IsEmpty());
}

}  // namespace
}  // namespace tolvar
