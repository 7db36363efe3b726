// The second start's line to the first, with and without an activation token.
#include "system/RaiseRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

TEST(RaiseRequest, ATokenGoesAlongAsOneWordOfPrintableCharacters) {
    const std::string longest(RaiseRequest::kMostToken, 'a');
    EXPECT_EQ(RaiseRequest::Line(""), "raise\n");
    EXPECT_EQ(RaiseRequest::Line("gnome-shell/Terminal/2718-3-host_TIME123"),
              "raise gnome-shell/Terminal/2718-3-host_TIME123\n");
    EXPECT_EQ(RaiseRequest::Line(longest), "raise " + longest + "\n");
    for (const std::string& unsendable :
         {std::string("two words"), std::string("line\nbreak"), longest + "a",
          std::string("tab\there"), std::string("\xc3\xa4")}) {
        EXPECT_EQ(RaiseRequest::Line(unsendable), "raise\n") << unsendable;
    }
}

TEST(RaiseRequest, OnlyARaiseWithAtMostAWellFormedTokenIsOne) {
    struct Case {
        const char* line;
        bool request;
        const char* token;
    };
    const Case cases[] = {
        {"raise", true, ""},
        {"raise abc-123", true, "abc-123"},
        {"raise ", false, ""},
        {"raise  abc", false, ""},
        {"raise abc def", false, ""},
        {"raiseabc", false, ""},
        {"Raise", false, ""},
        {"raise\r", false, ""},
        {"", false, ""},
        {"show me everything", false, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = RaiseRequest::Parse(c.line);
        EXPECT_EQ(parsed.has_value(), c.request) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->token, c.token) << c.line;
        }
    }
    EXPECT_FALSE(RaiseRequest::Parse("raise " + std::string(RaiseRequest::kMostToken + 1, 'a')));
}

}  // namespace
}  // namespace tolvar
