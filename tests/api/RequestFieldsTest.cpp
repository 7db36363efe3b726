#include <gtest/gtest.h>

#include "api/LoginSessions.h"
#include "api/RequestFields.h"

namespace tolvar::api {
namespace {

using namespace std::chrono_literals;

TEST(RequestFields, CookiesAndBearerTokensAreFoundWhereverTheyStand) {
    struct Case {
        const char* header;
        const char* expected;
    };
    const Case cookies[] = {
        {"tolvard_session=abc", "abc"},
        {"theme=dark; tolvard_session=abc; other=1", "abc"},
        {"  tolvard_session = \"abc\" ", "abc"},
        {"xtolvard_session=no; tolvard_session=yes", "yes"},
        {"tolvard_session", ""},
        {"tolvard_sessionx=abc", ""},
        {";;=;", ""},
        {"", ""},
    };
    for (const auto& c : cookies)
        EXPECT_EQ(CookieValue(c.header, "tolvard_session"), c.expected) << c.header;

    const Case bearers[] = {
        {"Bearer abc", "abc"}, {"bearer  abc ", "abc"}, {"Basic abc", ""},
        {"Bearer ", ""},       {"Bearerabc", ""},
    };
    for (const auto& c : bearers)
        EXPECT_EQ(BearerToken(c.header), c.expected) << c.header;
}

TEST(RequestFields, AQueryIsReadWholeOrRefusedWithItsReason) {
    std::string error;
    auto all =
        ParseQuery("limit=50&range=80.145.0.0/16&working=1&since=1767225600&after=42&", error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->limit, 50u);
    EXPECT_EQ(all->range, "80.145.0.0/16");
    EXPECT_EQ(all->working, true);
    EXPECT_EQ(all->since, 1767225600u);
    EXPECT_EQ(all->after, 42u);
    auto escaped = ParseQuery("range=10.0.0.0%2F8", error);
    ASSERT_TRUE(escaped) << error;
    EXPECT_EQ(escaped->range, "10.0.0.0/8");
    auto empty = ParseQuery("", error);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->limit);

    struct Case {
        const char* query;
        const char* why;
    };
    const Case refused[] = {
        {"limit=-1", "\"limit\" has no valid value"},
        {"limit=99999999999", "\"limit\" has no valid value"},
        {"limit=5&limit=6", "\"limit\" is given twice"},
        {"range=", "\"range\" has no valid value"},
        {"range=10%2", "\"range\" holds a broken %-escape"},
        {"a\nb=%zz", "\"a?b\" holds a broken %-escape"},
        {"range=10%0Aquit", "\"range\" has no valid value"},
        {"range=10.0.0.0/8%0Aquit", "\"range\" has no valid value"},
        {"range=a b", "\"range\" has no valid value"},
        {"working=yes", "\"working\" has no valid value"},
        {"after=", "\"after\" has no valid value"},
        {"sort=name", "\"sort\" is not an option here"},
        {"a\nb=1", "\"a?b\" is not an option here"},
    };
    for (const auto& c : refused) {
        std::string why;
        EXPECT_FALSE(ParseQuery(c.query, why)) << c.query;
        EXPECT_EQ(why, c.why) << c.query;
    }
}

TEST(LoginSessions, ASessionLivesWhileUsedAndEndsByLogoutIdleOrCrowding) {
    LoginSessions sessions({.idle = 10min, .sessions = 3});
    const auto start = LoginSessions::Clock::time_point{} + 1h;
    const auto first = sessions.Open(start);
    EXPECT_NE(first.cookie, first.csrf);
    EXPECT_EQ(sessions.Touch(first.cookie, start + 9min), first.csrf);
    EXPECT_EQ(sessions.Touch(first.cookie, start + 18min), first.csrf) << "use keeps it alive";
    EXPECT_FALSE(sessions.Touch(first.cookie, start + 29min)) << "idle for ten minutes";
    EXPECT_FALSE(sessions.Touch("", start));
    EXPECT_FALSE(sessions.Touch("forged", start));

    const auto a = sessions.Open(start);
    const auto b = sessions.Open(start + 1s);
    const auto c = sessions.Open(start + 2s);
    sessions.Touch(a.cookie, start + 3s);
    const auto d = sessions.Open(start + 4s);
    EXPECT_EQ(sessions.Count(), 3u);
    EXPECT_FALSE(sessions.Touch(b.cookie, start + 5s)) << "the least recently used went";
    EXPECT_TRUE(sessions.Touch(a.cookie, start + 5s));
    sessions.Close(c.cookie);
    EXPECT_FALSE(sessions.Touch(c.cookie, start + 5s));
    sessions.CloseAll();
    EXPECT_FALSE(sessions.Touch(d.cookie, start + 5s));
}

}  // namespace
}  // namespace tolvar::api
