#include "monitor/CompareColumnTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvar {
namespace {

struct PairCase {
    ColumnOrder order;
    std::string a;
    std::string b;
    int sign;  // -1: a before b, 0: equal, 1: a after b
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << '"' << c.a << "\" vs \"" << c.b << '"';
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

class CompareColumnTextsTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(CompareColumnTextsTable, OrdersThePairAndItsMirror) {
    const PairCase& c = GetParam();
    EXPECT_EQ(Sign(CompareColumnTexts(c.order, c.a, c.b)), c.sign) << c.a << " | " << c.b;
    EXPECT_EQ(Sign(CompareColumnTexts(c.order, c.b, c.a)), -c.sign) << c.b << " | " << c.a;
}

constexpr ColumnOrder kNumber = ColumnOrder::Number;
constexpr ColumnOrder kTrimmed = ColumnOrder::TrimmedNumber;
constexpr ColumnOrder kText = ColumnOrder::Text;
constexpr ColumnOrder kAddress = ColumnOrder::Address;

INSTANTIATE_TEST_SUITE_P(
    Number, CompareColumnTextsTable,
    ::testing::Values(PairCase{kNumber, "9", "10", -1},  // by value, not by text
                      PairCase{kNumber, "1520 users", "1520", 0}, PairCase{kNumber, "x7", "0", 0},
                      PairCase{kNumber, "", "0", 0}, PairCase{kNumber, " \t42", "41", 1},
                      PairCase{kNumber, "-5", "3", -1}, PairCase{kNumber, "+7", "7", 0},
                      PairCase{kNumber, "- 7", "0", 0}, PairCase{kNumber, "0x10", "0", 0},
                      PairCase{kNumber, "007", "7", 0},
                      PairCase{kNumber, "3000000000", "2147483647", 1},
                      // Beyond the 64-bit range a value saturates instead of wrapping.
                      PairCase{kNumber, "99999999999999999999", "9223372036854775807", 0},
                      PairCase{kNumber, "99999999999999999999", "1", 1},
                      PairCase{kNumber, "-99999999999999999999", "-9223372036854775808", 0},
                      PairCase{kNumber, "-99999999999999999999", "-1", -1}));

INSTANTIATE_TEST_SUITE_P(
    TrimmedNumber, CompareColumnTextsTable,
    ::testing::Values(PairCase{kTrimmed, "123", "x2x", 0},  // 123 counts as 2
                      PairCase{kTrimmed, "123", "[3]", -1}, PairCase{kTrimmed, "[9]", "[10]", -1},
                      PairCase{kTrimmed, "[12]", "x5]", 1},
                      // One or two characters trim to nothing: all count as 0.
                      PairCase{kTrimmed, "7", "99", 0}, PairCase{kTrimmed, "7", "", 0},
                      PairCase{kTrimmed, "99", "[0]", 0}, PairCase{kTrimmed, "99", "[1]", -1}));

INSTANTIATE_TEST_SUITE_P(
    Text, CompareColumnTextsTable,
    ::testing::Values(PairCase{kText, "ABC", "abc", 0}, PairCase{kText, "abc", "ABD", -1},
                      PairCase{kText, "Zeta", "alpha", 1}, PairCase{kText, "ab", "abc", -1},
                      PairCase{kText, "", "a", -1}, PairCase{kText, "", "", 0},
                      PairCase{kText, "10000", "4661", -1},
                      // Letters fold to lower case, so "_" sorts before every letter.
                      PairCase{kText, "_x", "Ax", -1},
                      // Bytes beyond ASCII compare unsigned and keep their case.
                      PairCase{kText, "\xc3\x84", "z", 1},
                      PairCase{kText, "\xc3\x84", "\xc3\xa4", -1},
                      PairCase{kText, std::string("a\0b", 3), std::string("a\0c", 3), -1}));

INSTANTIATE_TEST_SUITE_P(
    Address, CompareColumnTextsTable,
    ::testing::Values(PairCase{kAddress, "9.0.0.1", "10.0.0.0", -1},
                      PairCase{kAddress, "192.0.2.9", "192.0.2.10", -1},
                      PairCase{kAddress, "128.0.0.0", "127.255.255.255", 1},
                      PairCase{kAddress, "10.1", "10.0.0.1", 0},
                      PairCase{kAddress, "0x0A.0.0.1", "10.0.0.1", 0},
                      PairCase{kAddress, "012.0.0.1", "10.0.0.1", 0},
                      PairCase{kAddress, "167772161", "10.0.0.1", 0},
                      // No address counts as 255.255.255.255: after all others, equal to it.
                      PairCase{kAddress, "invalid", "255.255.255.255", 0},
                      PairCase{kAddress, "invalid", "255.255.255.254", 1},
                      PairCase{kAddress, "", "1.2.3.4", 1}, PairCase{kAddress, "1.2.3.256", "", 0},
                      PairCase{kAddress, "1.2.3.4.5", "0.0.0.0", 1}));

}  // namespace
}  // namespace tolvar
