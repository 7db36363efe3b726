#include "console/CappedText.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(CappedTextTest, HeldTextStaysWholeAndIsCappedToItsNewestBytesOnceReleased) {
    CappedText text(10, 6, 30);
    text.Append("abcdefghij");
    EXPECT_EQ(text.Text(), "abcdefghij");  // at the limit nothing is dropped
    text.Append("k");
    EXPECT_EQ(text.Text(), "fghijk");  // nobody waits: the oldest bytes go

    text.Clear();
    text.Hold();
    text.Hold();
    text.Append("0123456789");
    text.Append("abcdefghij");
    EXPECT_EQ(text.Text(), "0123456789abcdefghij") << "a waiting reader gets it all";
    text.Release();
    EXPECT_EQ(text.Text().size(), 20u) << "another reader still waits";
    text.Release();
    EXPECT_EQ(text.Text(), "efghij");

    text.Clear();
    text.Hold();
    text.Append(std::string(25, 'a'));
    text.Append(std::string(10, 'b'));
    text.Append("c");
    EXPECT_EQ(text.Text(), std::string(25, 'a') + "bbbbb") << "beyond the hard limit the end goes";
    text.Release();
    text.Release();  // an extra release changes nothing
    text.Append("d");
    EXPECT_EQ(text.Text(), "abbbbbd");
}

}  // namespace
}  // namespace tolvar
