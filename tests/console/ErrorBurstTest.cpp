#include "console/ErrorBurst.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvar {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

TEST(ErrorBurstTest, AFittingBurstIsShownByteForByteAndALongOneIsCutWithItsSize) {
    ErrorBurst burst(10);
    EXPECT_TRUE(burst.Empty());
    burst.Add("abc");
    burst.Add("defghij");
    EXPECT_EQ(burst.TakeBoxText(), "abcdefghij");
    EXPECT_TRUE(burst.Empty());

    burst.Add("0123456789");
    burst.Add("x");
    const std::string cut = burst.TakeBoxText();
    EXPECT_THAT(cut, StartsWith("0123456789\n\n(11 bytes of error output; the first 10 are"));
    EXPECT_TRUE(burst.Empty());
    burst.Add("new");
    EXPECT_EQ(burst.TakeBoxText(), "new");
}

TEST(ErrorBurstTest, ACutNeverSplitsACharacter) {
    ErrorBurst burst(5);
    burst.Add("abcd\xC3\xA4xyz");  // the fifth and sixth bytes are one character
    EXPECT_THAT(burst.TakeBoxText(), StartsWith("abcd\n\n(9 bytes"));
}

TEST(ErrorBurstTest, AHugeBurstKeepsOnlyItsBeginning) {
    ErrorBurst burst;
    for (int i = 0; i < 100000; ++i) {
        burst.Add(std::string(80, 'E'));
    }
    const std::string box = burst.TakeBoxText();
    EXPECT_THAT(box, StartsWith(std::string(ErrorBurst::kDefaultShown, 'E') + "\n\n"));
    EXPECT_THAT(box, EndsWith("(8000000 bytes of error output; the first 2000 are shown.)"));
}

}  // namespace
}  // namespace tolvar
