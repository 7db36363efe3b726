#include "monitor/RowOrderByColumn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "monitor/ColumnTables.h"
#include "monitor/CompareColumnTexts.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Rows = std::vector<std::vector<std::string>>;

// One column of texts as rows of one cell.
Rows Column(std::vector<std::string> texts) {
    Rows rows;
    for (std::string& text : texts) {
        rows.push_back({std::move(text)});
    }
    return rows;
}

struct OrderCase {
    const char* what;
    ColumnOrder order;
    std::vector<std::string> texts;
    std::vector<std::size_t> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.what;
}

class RowOrderByColumnTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RowOrderByColumnTable, SortsAscendingAndKeepsTies) {
    const OrderCase& c = GetParam();
    EXPECT_THAT(RowOrderByColumn(Column(c.texts), 0, c.order), ElementsAreArray(c.expected))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOrderByColumnTable,
    ::testing::Values(
        OrderCase{"numbers by value", ColumnOrder::Number, {"10", "9", "100", "-1"}, {3, 1, 0, 2}},
        OrderCase{"equal numbers keep their order",
                  ColumnOrder::Number,
                  {"5 a", "1", "5 b", "x", "5 c"},
                  {3, 1, 0, 2, 4}},
        OrderCase{"short Num texts all count as 0 and keep their order",
                  ColumnOrder::TrimmedNumber,
                  {"[3]", "7", "99", "", "[1]"},
                  {1, 2, 3, 4, 0}},
        OrderCase{"text without case, ties in order",
                  ColumnOrder::Text,
                  {"beta", "ABC", "Alpha", "abc", "aBc"},
                  {1, 3, 4, 2, 0}},
        OrderCase{"invalid addresses go last, beside 255.255.255.255 in their order",
                  ColumnOrder::Address,
                  {"bad", "255.255.255.255", "10.0.0.1", "", "9.255.0.0"},
                  {4, 2, 0, 1, 3}},
        OrderCase{"one row", ColumnOrder::Text, {"only"}, {0}}));

// Enough rows that a sort which is not stable shuffles the ties: within each group of equal
// texts the indices must still rise.
TEST(RowOrderByColumn, KeepsTiesInOrderInLargeLists) {
    const std::vector<std::pair<ColumnOrder, std::vector<std::string>>> groups{
        {ColumnOrder::Number, {"3", "1", "2"}},
        {ColumnOrder::TrimmedNumber, {"[3]", "[1]", "[2]"}},
        {ColumnOrder::Text, {"c", "A", "b"}},
        {ColumnOrder::Address, {"10.0.0.3", "bad", "10.0.0.2"}},
    };
    for (const auto& [order, texts] : groups) {
        Rows rows;
        for (std::size_t i = 0; i < 600; ++i) {
            rows.push_back({texts[(i * 7 + i / 5) % texts.size()]});
        }
        const std::vector<std::size_t> sorted = RowOrderByColumn(rows, 0, order);
        ASSERT_EQ(sorted.size(), rows.size());
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const std::string& before = rows[sorted[i - 1]][0];
            const std::string& after = rows[sorted[i]][0];
            ASSERT_LE(CompareColumnTexts(order, before, after), 0) << i;
            if (before == after) {
                ASSERT_LT(sorted[i - 1], sorted[i]) << i;
            }
        }
    }
}

TEST(RowOrderByColumn, EmptyListGivesNoIndices) {
    for (ColumnOrder order : {ColumnOrder::Number, ColumnOrder::TrimmedNumber, ColumnOrder::Text,
                              ColumnOrder::Address}) {
        EXPECT_THAT(RowOrderByColumn({}, 3, order), IsEmpty());
    }
}

TEST(RowOrderByColumn, ReadsOnlyTheChosenColumn) {
    const Rows rows{{"b", "2"}, {"a", "3"}, {"c", "1"}};
    EXPECT_THAT(RowOrderByColumn(rows, 0, ColumnOrder::Text), ElementsAre(1, 0, 2));
    EXPECT_THAT(RowOrderByColumn(rows, 1, ColumnOrder::Number), ElementsAre(2, 0, 1));
}

TEST(RowOrderByColumn, AMissingCellCountsAsEmpty) {
    const Rows rows{{"x", "b"}, {"y"}, {"z", "a"}};
    EXPECT_THAT(RowOrderByColumn(rows, 1, ColumnOrder::Text), ElementsAre(1, 2, 0));
    EXPECT_THAT(RowOrderByColumn(rows, 7, ColumnOrder::Address), ElementsAre(0, 1, 2));
}

struct TableCase {
    const char* what;
    ColumnOrder order;  // the rule the list's table gives the column
    std::vector<std::string> texts;
    std::vector<std::size_t> expected;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.what;
}

class ColumnTablesCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(ColumnTablesCase, GiveEachColumnItsRule) {
    const TableCase& c = GetParam();
    EXPECT_THAT(RowOrderByColumn(Column(c.texts), 0, c.order), ElementsAreArray(c.expected))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnTablesCase,
    ::testing::Values(
        TableCase{"seed-server ports sort as text: 10000 before 4661",
                  kSeedServerColumns[1].order,
                  {"4661", "10000"},
                  {1, 0}},
        TableCase{"known-server ports sort by value",
                  kKnownServerColumns[3].order,
                  {"10000", "4661"},
                  {1, 0}},
        TableCase{"known-server files sort by value",
                  kKnownServerColumns[5].order,
                  {"900", "40", "1200"},
                  {1, 0, 2}},
        TableCase{"known-server IPs sort as addresses",
                  kKnownServerColumns[2].order,
                  {"192.0.2.10", "192.0.2.9"},
                  {1, 0}},
        TableCase{"client IDs sort as addresses",
                  kClientColumns[1].order,
                  {"10.0.0.2", "9.0.0.1"},
                  {1, 0}},
        TableCase{
            "client versions sort by value", kClientColumns[3].order, {"60", "9", ""}, {2, 1, 0}},
        TableCase{
            "client Low sorts as text", kClientColumns[4].order, {"yes", "no", "No"}, {1, 2, 0}},
        TableCase{"client searches sort by value", kClientColumns[6].order, {"12", "3"}, {1, 0}},
        TableCase{
            "client flags sort as text", kClientColumns[7].order, {"ml", "EZ", "d"}, {2, 1, 0}},
        TableCase{"Num columns trim", kClientColumns[0].order, {"[12]", "[3]"}, {1, 0}}));

}  // namespace
}  // namespace tolvar
