#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "api/AccessFile.h"
#include "api/LoginThrottle.h"
#include "api/PasswordHash.h"
#include "api/RequestAccess.h"
#include "api/SecretText.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

using namespace std::chrono_literals;

TEST(RequestAccess, EachKindOfClientGetsWhatItMay) {
    const Credentials none{};
    Credentials session{.session = true};
    Credentials sessionCsrf{.session = true, .csrf = true};
    Credentials sessionCsrfForeign{.session = true, .csrf = true, .origin = true};
    Credentials sessionCsrfOwn{.session = true, .csrf = true, .origin = true, .sameOrigin = true};
    Credentials bearer{.bearer = true};
    Credentials bearerForeign{.bearer = true, .origin = true};
    Credentials socketOwn{.session = true, .origin = true, .sameOrigin = true, .webSocket = true};
    Credentials socketForeign{.session = true, .origin = true, .webSocket = true};
    Credentials socketNoOrigin{.session = true, .webSocket = true};
    Credentials foreignOnly{.origin = true};
    Credentials local{.localUser = true};
    Credentials localForeign{.origin = true, .localUser = true};
    struct Case {
        const char* method;
        const char* path;
        Credentials credentials;
        bool metricsOpen;
        Verdict expected;
    };
    const Case cases[] = {
        {"POST", "/api/login", none, false, Verdict::kAllowed},
        {"POST", "/api/login", foreignOnly, false, Verdict::kForbidden},
        {"GET", "/", none, false, Verdict::kAllowed},
        {"GET", "/app.js", none, false, Verdict::kAllowed},
        {"POST", "/index.html", none, false, Verdict::kForbidden},
        {"GET", "/api/state", none, false, Verdict::kUnauthorized},
        {"GET", "/api", none, false, Verdict::kUnauthorized},
        {"GET", "/apiary", none, false, Verdict::kAllowed},  // a file of the panel, not the API
        {"GET", "/api/texts", none, false, Verdict::kAllowed},
        {"POST", "/api/texts", none, false, Verdict::kUnauthorized},
        {"GET", "/api/texts/1", none, false, Verdict::kUnauthorized},
        {"GET", "/api/state", session, false, Verdict::kAllowed},
        {"POST", "/api/server/start", session, false, Verdict::kForbidden},
        {"POST", "/api/server/start", sessionCsrf, false, Verdict::kAllowed},
        {"POST", "/api/server/start", sessionCsrfOwn, false, Verdict::kAllowed},
        {"POST", "/api/server/start", sessionCsrfForeign, false, Verdict::kForbidden},
        {"GET", "/api/state", sessionCsrfForeign, false, Verdict::kForbidden},
        {"PUT", "/api/settings", bearer, false, Verdict::kAllowed},
        {"PUT", "/api/settings", bearerForeign, false, Verdict::kAllowed},
        {"GET", "/api/events", socketOwn, false, Verdict::kAllowed},
        {"GET", "/api/events", socketForeign, false, Verdict::kForbidden},
        {"GET", "/api/events", socketNoOrigin, false, Verdict::kForbidden},
        {"GET", "/metrics", none, false, Verdict::kUnauthorized},
        {"GET", "/metrics", none, true, Verdict::kAllowed},
        {"GET", "/metrics", bearer, false, Verdict::kAllowed},
        // The local socket: the service's own user, with no session, token or CSRF header.
        {"GET", "/api/state", local, false, Verdict::kAllowed},
        {"POST", "/api/server/stop", local, false, Verdict::kAllowed},
        {"PUT", "/api/settings", local, false, Verdict::kAllowed},
        {"GET", "/metrics", local, false, Verdict::kAllowed},
        {"GET", "/api/events", local, false, Verdict::kAllowed},
        {"POST", "/api/login", localForeign, false, Verdict::kForbidden},
        {"POST", "/api/logout", session, false, Verdict::kForbidden},
        {"POST", "/api/logout", sessionCsrf, false, Verdict::kAllowed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeRequest(c.method, c.path, c.credentials, c.metricsOpen), c.expected)
            << c.method << " " << c.path;
    }
}

TEST(RequestAccess, AnOriginMustNameTheHostItAskedWithItsScheme) {
    EXPECT_TRUE(OriginNamesHost("http://127.0.0.1:4680", "127.0.0.1:4680", false));
    EXPECT_TRUE(OriginNamesHost("http://LocalHost:8080", "localhost:8080", false));
    EXPECT_TRUE(OriginNamesHost("https://box:4680", "box:4680", true));
    EXPECT_FALSE(OriginNamesHost("http://box:4680", "box:4680", true));
    EXPECT_FALSE(OriginNamesHost("http://evil.example", "127.0.0.1:4680", false));
    EXPECT_FALSE(OriginNamesHost("http://127.0.0.1:4680.evil", "127.0.0.1:4680", false));
    EXPECT_FALSE(OriginNamesHost("null", "127.0.0.1:4680", false));
    EXPECT_FALSE(OriginNamesHost("http://", "", false));
}

TEST(LoginThrottle, AnAddressWaitsAfterItsFailuresAndOthersDoNot) {
    LoginThrottle throttle({.failures = 3, .window = 60s, .addresses = 100});
    const auto start = LoginThrottle::Clock::time_point{} + 1000s;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(throttle.Wait("10.0.0.1", start + std::chrono::seconds(i)), 0s);
        throttle.Failed("10.0.0.1", start + std::chrono::seconds(i));
    }
    EXPECT_EQ(throttle.Wait("10.0.0.1", start + 2s), 58s);
    EXPECT_EQ(throttle.Wait("10.0.0.2", start + 2s), 0s);
    // The oldest failure leaves the window: one more try.
    EXPECT_EQ(throttle.Wait("10.0.0.1", start + 60s), 0s);
    throttle.Failed("10.0.0.1", start + 60s);
    EXPECT_EQ(throttle.Wait("10.0.0.1", start + 60s), 1s);
    throttle.Succeeded("10.0.0.1");
    EXPECT_EQ(throttle.Wait("10.0.0.1", start + 60s), 0s);
}

TEST(LoginThrottle, ManyAddressesKeepTheTableBoundedAndTheFreshestEntries) {
    LoginThrottle throttle({.failures = 1, .window = 60s, .addresses = 100});
    const auto start = LoginThrottle::Clock::time_point{} + 1000s;
    throttle.Failed("keeps", start + 50s);
    for (int i = 0; i < 1000; ++i)
        throttle.Failed("10.1." + std::to_string(i), start + std::chrono::milliseconds(i));
    EXPECT_LE(throttle.Addresses(), 100u);
    EXPECT_GT(throttle.Wait("keeps", start + 51s), 0s);
}

TEST(SecretText, TokensAreRandomAndComparedByDigest) {
    ASSERT_TRUE(SecretsReady());
    const auto a = RandomToken();
    const auto b = RandomToken();
    EXPECT_EQ(a.size(), 43u);
    EXPECT_NE(a, b);
    EXPECT_EQ(
        a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_EQ(TokenDigest(a).size(), 64u);
    EXPECT_TRUE(SameSecret(TokenDigest(a), TokenDigest(a)));
    EXPECT_FALSE(SameSecret(TokenDigest(a), TokenDigest(b)));
    EXPECT_FALSE(SameSecret("abc", "abcd"));
}

TEST(PasswordHash, OnlyTheRightPasswordMatchesAndDamagedHashesNone) {
    ASSERT_TRUE(SecretsReady());
    const auto hash = HashPassword("correct horse");
    ASSERT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("correct"), std::string::npos);
    EXPECT_TRUE(PasswordMatches(hash, "correct horse"));
    EXPECT_FALSE(PasswordMatches(hash, "correct horse "));
    EXPECT_FALSE(PasswordMatches(hash, ""));
    EXPECT_FALSE(PasswordMatches(hash.substr(0, hash.size() - 3), "correct horse"));
    EXPECT_FALSE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("$2y$10$bcrypt", "x"));
}

TEST(AccessFile, TheServiceReadsBackWhatItWroteAndRefusesADamagedFileWhole) {
    const std::string digest(64, 'a');
    Access access;
    access.passwordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    access.tokens = {{"backup-script", digest}, {"prometheus.1", std::string(64, '0')}};
    std::string error;
    const auto back = ParseAccess(AccessText(access), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->passwordHash, access.passwordHash);
    EXPECT_EQ(back->tokens, access.tokens);

    const std::string hash = "password " + access.passwordHash + "\n";
    struct Case {
        std::string text;
        const char* why;
    };
    const Case damaged[] = {
        {hash + hash, "line 2 holds a second password"},
        {"password secret\n", "line 1 holds no Argon2id hash"},
        {"token a b\n", "line 1 holds a token without a valid digest"},
        {"token a/b " + digest + "\n", "line 1 holds a token without a valid name"},
        {"token a " + digest + "\ntoken a " + digest + "\n", "line 2 names a token a second time"},
        {"\nuser root\n", "line 2 is not a password or a token"},
        {std::string(kAccessFileLimit + 1, '#'), "it is larger than 65536 bytes"},
    };
    for (const auto& c : damaged) {
        std::string why;
        EXPECT_FALSE(ParseAccess(c.text, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(AccessFile, ItIsAFileOfItsUserAloneAndNeverReadOrWrittenThroughALink) {
    test::TempDir dir;
    const auto path = dir.File(kAccessFileName);
    Access access;
    std::string error;
    ASSERT_TRUE(LoadAccess(path, access, error)) << "a missing file is an empty one: " << error;
    EXPECT_TRUE(access.passwordHash.empty());

    access.tokens = {{"t", std::string(64, 'f')}};
    ASSERT_TRUE(SaveAccess(path, access, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Access loaded;
    ASSERT_TRUE(LoadAccess(path, loaded, error)) << error;
    EXPECT_EQ(loaded.tokens, access.tokens);

    // A link planted in its place shows nothing of what it leads to, and a save replaces the
    // link, leaving its target alone.
    const auto elsewhere = dir.File("elsewhere");
    test::WriteFile(elsewhere, AccessText(access));
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
    EXPECT_FALSE(LoadAccess(path, loaded, error));
    ASSERT_TRUE(SaveAccess(path, Access{}, error)) << error;
    EXPECT_EQ(test::ReadFile(elsewhere), AccessText(access));
}

}  // namespace
}  // namespace tolvar::api
