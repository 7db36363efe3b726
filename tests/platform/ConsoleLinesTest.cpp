// The lines of a console view across many blocks: added at both ends, one longer than a block,
// dropped from the front down to a few, and emptied.
#include "platform/ConsoleLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace tolvar {
namespace {

TEST(ConsoleLinesTest, LinesKeepTheirTextAndTagAcrossBlocksAtBothEnds) {
    ConsoleLines lines;
    std::deque<std::string> expected;
    const auto text = [](int i) { return "line " + std::to_string(i) + std::string(60, '.'); };
    for (int i = 0; i < 3000; ++i) {
        lines.PushBack(1, "", text(i));
        expected.push_back(text(i));
        lines.PushFront(2, "! ", text(-i));
        expected.push_front("! " + text(-i));
    }
    const std::string huge(200 * 1024, 'h');
    lines.PushBack(3, "-- ", huge);
    expected.push_back("-- " + huge);
    ASSERT_EQ(lines.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(lines.Text(i), expected[i]) << i;
    }
    EXPECT_EQ(lines.Tag(0), 2);
    EXPECT_EQ(lines.Tag(3000), 1);
    EXPECT_EQ(lines.Tag(6000), 3);

    while (lines.Size() > 2) {
        lines.PopFront();
        expected.pop_front();
    }
    lines.PushBack(1, "", "after");
    EXPECT_EQ(lines.Text(0), expected[0]);
    EXPECT_EQ(lines.Text(1), "-- " + huge);
    EXPECT_EQ(lines.Text(2), "after");
    lines.Clear();
    EXPECT_TRUE(lines.Empty());
    lines.PushFront(1, "", "again");
    EXPECT_EQ(lines.Text(0), "again");
}

}  // namespace
}  // namespace tolvar
