// The seed-server rules on their own: how a download ends, the figures of a transfer, and where
// the list comes from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "seed/DownloadOutcome.h"
#include "seed/ServerListAddress.h"
#include "seed/TransferFigures.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The site the build names when "tolvar.ini" names none.
constexpr char kSite[] = TOLVAR_SERVER_LIST_SITE;

TEST(DownloadOutcomeTest, OnlyACompleteAnswerWithStatus200ReplacesTheFile) {
    const std::string url = "http://127.0.0.1:90/list";
    DownloadEnd complete;
    complete.httpStatus = 200;
    complete.reasonPhrase = "OK";
    complete.received = 500;
    complete.announced = 500;
    complete.previousList = true;

    DownloadEnd unknownLength = complete;
    unknownLength.announced = -1;
    EXPECT_TRUE(JudgeDownload(url, "Velidex.txt", complete).replace);
    EXPECT_TRUE(JudgeDownload(url, "Velidex.txt", unknownLength).replace);
    EXPECT_EQ(JudgeDownload(url, "Velidex.txt", complete).message, "");

    struct Case {
        const char* name;
        DownloadEnd end;
        const char* reason;
    };
    auto with = [&](auto change) {
        DownloadEnd end = complete;
        change(end);
        return end;
    };
    const Case cases[] = {
        {"cancelled", with([](DownloadEnd& e) { e.cancelled = true; }),
         "The download was cancelled."},
        {"timed out", with([](DownloadEnd& e) { e.timedOut = true, e.timeoutSeconds = 30; }),
         "The server sent nothing for 30 seconds."},
        // The status, not the transfer's repetition of it.
        {"404", with([](DownloadEnd& e) {
             e.httpStatus = 404, e.reasonPhrase = "Not Found", e.networkError = "server replied";
         }),
         "The server answered HTTP 404 Not Found."},
        {"no answer",
         with([](DownloadEnd& e) { e.httpStatus = 0, e.networkError = "Connection refused"; }),
         "Connection refused."},
        {"short", with([](DownloadEnd& e) { e.received = 100; }),
         "The server announced 500 bytes and sent 100."},
        {"longer than announced", with([](DownloadEnd& e) { e.received = 501; }),
         "The server announced 500 bytes and sent 501."},
        {"write", with([](DownloadEnd& e) { e.writeError = "No space left on device"; }),
         "The file could not be written: No space left on device."},
        // The limits: the whole time, the announced and the received size.
        {"too slow", with([](DownloadEnd& e) { e.totalTimedOut = true, e.totalSeconds = 300; }),
         "The download did not end within 5 minutes."},
        {"too slow, short limit",
         with([](DownloadEnd& e) { e.totalTimedOut = true, e.totalSeconds = 1; }),
         "The download did not end within 1 second."},
        {"announced too much", with([](DownloadEnd& e) {
             e.tooLarge = true, e.mostBytes = 64 << 20, e.announced = 2147483648, e.received = 0;
         }),
         "The server announced 2147483648 bytes, more than the limit of 64 MB."},
        {"sent too much", with([](DownloadEnd& e) {
             e.tooLarge = true, e.mostBytes = 1 << 20, e.announced = -1, e.received = 1 << 20;
         }),
         "The list is larger than the limit of 1 MB."},
        // The status of the last redirect is no reason of its own.
        {"redirect loop", with([](DownloadEnd& e) {
             e.tooManyRedirects = true, e.httpStatus = 302, e.reasonPhrase = "Found",
             e.networkError = "Too many redirects";
         }),
         "The server sent too many redirects."},
        // A whole answer, but a sign-in page or an error page in place of the list.
        {"no server line", with([](DownloadEnd& e) { e.holdsServer = false; }),
         "The answer holds no server line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DownloadVerdict verdict = JudgeDownload(url, "Velidex.txt", c.end);
        EXPECT_FALSE(verdict.replace);
        EXPECT_EQ(verdict.message, "Velidex.txt was not downloaded from " + url + ".\n" + c.reason +
                                       "\nThe previous file is kept.");
    }
    DownloadEnd noPrevious = cases[0].end;
    noPrevious.previousList = false;
    EXPECT_THAT(JudgeDownload(url, "Velidex.txt", noPrevious).message, Not(HasSubstr("previous")));
}

TEST(TransferFiguresTest, AmountRateAndTimeLeft) {
    struct Case {
        std::int64_t received, total, elapsedMs;
        const char* amount;
        const char* rate;
        const char* left;
    };
    const Case cases[] = {
        {0, -1, 0, "0 bytes of an unknown total", "", "time left unknown"},
        {1, 2048, 0, "1 byte of 2.0 KB", "", "time left unknown"},
        {512 * 1024, 1024 * 1024, 1000, "512.0 KB of 1.0 MB", "512.0 KB/s", "1 s left"},
        {100 * 1024, 10 * 1024 * 1024, 1000, "100.0 KB of 10.0 MB", "100.0 KB/s",
         "1 min 42 s left"},
        {1000, -1, 2000, "1000 bytes of an unknown total", "500 bytes/s", "time left unknown"},
        {3 * 1024 * 1024, 3 * 1024 * 1024, 1500, "3.0 MB of 3.0 MB", "2.0 MB/s", "0 s left"},
        {1, 1024 * 1024 * 1024, 1000, "1 byte of 1024.0 MB", "1 byte/s", "298261 h 37 min left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const TransferFigures figures = DescribeTransfer(c.received, c.total, c.elapsedMs);
        EXPECT_EQ(figures.amount, c.amount);
        EXPECT_EQ(figures.rate, c.rate);
        EXPECT_EQ(figures.timeLeft, c.left);
    }
}

TEST(ServerListAddressTest, ControlKeysOverrideTheBuiltInAddressesAndTheSizeLimit) {
    test::TempDir dir;
    const std::string ini = dir.File("tolvar.ini");
    // One store, as in the program: it sees each rewrite of the file.
    SettingsStore store(ini);
    const std::string library = "http://127.0.0.1:90/pl/velidex/velidex.pl?sort=nr";
    constexpr std::int64_t kMB = 1024 * 1024;
    struct Case {
        const char* text;  // null: no file
        const char* url;
        const char* site;
        std::int64_t mostMB;
    };
    const Case cases[] = {
        {nullptr, library.c_str(), kSite, 64},
        {"[Control]\nserverExe=eserver\n", library.c_str(), kSite, 64},
        {"[Control]\nserverListUrl=\nserverListSite=\nserverListMaxMB=\n", library.c_str(), kSite,
         64},
        {"[control]\nSERVERLISTURL=http://127.0.0.1:8080/list\nserverListSite=site.test\n"
         "serverlistmaxmb=8\n",
         "http://127.0.0.1:8080/list", "site.test", 8},
        {"[server]\nserverListUrl=http://127.0.0.1:1/\nserverListMaxMB=2\n", library.c_str(), kSite,
         64},
        // From 1 MB to 256 MB; more is the most, and what is no size at all the default.
        {"[Control]\nserverListMaxMB=1\n", library.c_str(), kSite, 1},
        {"[Control]\nserverListMaxMB=256\n", library.c_str(), kSite, 256},
        {"[Control]\nserverListMaxMB=257\n", library.c_str(), kSite, 256},
        {"[Control]\nserverListMaxMB=99999999999999999999\n", library.c_str(), kSite, 256},
        {"[Control]\nserverListMaxMB=0\n", library.c_str(), kSite, 64},
        {"[Control]\nserverListMaxMB=-5\n", library.c_str(), kSite, 64},
        {"[Control]\nserverListMaxMB=12MB\n", library.c_str(), kSite, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        if (c.text != nullptr) {
            test::WriteFile(ini, c.text);
        }
        EXPECT_EQ(ServerListUrl(store, library), c.url);
        EXPECT_EQ(ServerListSite(store), c.site);
        EXPECT_EQ(ServerListMostBytes(store), c.mostMB * kMB);
    }
    EXPECT_EQ(EmptyListMessage("site.test"),
              "There couldn't be found any servers.\nDownload a new list or go to site.test to "
              "get a new velidex.dll!");
}

}  // namespace
}  // namespace tolvar
