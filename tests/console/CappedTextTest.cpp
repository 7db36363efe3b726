#include "console/CappedText.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(CappedTextTest, KeepsTheHeadAndTheNewestBytesBeyondTheLimit) {
    CappedText text(10, 3, 6);
    text.Append("abc");
    text.Append("defgh");
    EXPECT_EQ(text.Text(), "abcdefgh");  // at or below the limit nothing is dropped
    text.Append("ij");
    EXPECT_EQ(text.Text(), "abcdefghij");
    text.Append("k");
    EXPECT_EQ(text.Text(), "abcijk");  // the head stays, the oldest after it go
    text.Append("0123456789");
    EXPECT_EQ(text.Text(), "abc789");  // a piece larger than the limit keeps its own end
    text.Clear();
    EXPECT_TRUE(text.Empty());
    text.Append("new");
    EXPECT_EQ(text.Text(), "new");
}

}  // namespace
}  // namespace tolvar
