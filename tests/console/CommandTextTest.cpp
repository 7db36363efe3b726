#include "console/CommandText.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

TEST(CommandTextTest, OnlyTrailingLineFeedsAreAllowed) {
    struct Case {
        std::string text;
        bool oneLine;
    };
    const Case cases[] = {
        {"", true},          {"g", true},      {"vs\n", true},       {"vs\n\n\n", true},
        {"m a b  c ", true}, {"\n", true},     {"m a\nquit", false}, {"\nquit", false},
        {"m a\n\nb", false}, {"m a\r", false}, {"\r\n", false},      {"m \x01\t", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSingleLineCommand(c.text), c.oneLine) << "\"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace tolvar
