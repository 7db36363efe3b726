// The leading integer of a text as atoi reads it: what the seed dialog's port, the settings and
// the detection page's announced length read as.
#include "text/ReadNumber.h"

#include <gtest/gtest.h>

#include <climits>

namespace tolvar {
namespace {

TEST(ReadNumberTest, ReadIntReadsAsAtoiDoesAndSaturates) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"4661", 4661},
        {" 4661", 4661},
        {"\t+80", 80},
        {"\n\v\f\r7", 7},
        {"4661x", 4661},
        {"-12", -12},
        {"port", 0},
        {"", 0},
        {" ", 0},
        {"- 7", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadInt(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tolvar
