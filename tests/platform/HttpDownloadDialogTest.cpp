// The download dialog against the HTTP stand-in on 127.0.0.1: what replaces the file, what
// keeps it, the question before an update, the messages, the progress, and Cancel at any moment.
#include "platform/HttpDownloadDialog.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "HttpSimChild.h"
#include "fixtures/Files.h"
#include "fixtures/ModalScript.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingPresenter.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr char kList[] = "Velidex.txt";
constexpr char kOldList[] = "add('192.0.2.1','4661','old','list')\r\n";
constexpr char kQuestion[] = "Velidex.txt exists already.\nDownload an update?";

class HttpDownloadDialogTest : public ::testing::Test {
  protected:
    std::string Target() const { return dir_.File(kList); }
    // Every file of the directory: a temporary file left behind would show here.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    void Prepare(HttpDownloadDialog& dialog, const std::string& pathAndQuery) {
        dialog.SetUrl(sim_.Url(pathAndQuery));
        dialog.SetFileToDownloadInto(Target());
        // A broken download must not hang the test: the dialog is cancelled after a while.
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.reject(); });
    }
    int Download(const std::string& pathAndQuery, int inactivityMs = 10000) {
        HttpDownloadDialog dialog;
        Prepare(dialog, pathAndQuery);
        dialog.SetInactivityTimeout(inactivityMs);
        const int result = dialog.DoModal();
        received_ = dialog.Received();
        total_ = dialog.Total();
        barFull_ = dialog.ProgressBar()->value() == dialog.ProgressBar()->maximum();
        return result;
    }
    // The size of the largest file in the directory, also of one still unnamed there (a
    // temporary file may be made with O_TMPFILE and get its name only at the end).
    std::uintmax_t Largest() const {
        std::uintmax_t largest = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path(), ignored)) {
            const std::uintmax_t size = entry.file_size(ignored);
            if (!ignored) {
                largest = std::max(largest, size);
            }
        }
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
            if (!ignored && target.rfind(dir_.Path() + "/", 0) == 0) {
                const std::uintmax_t size = std::filesystem::file_size(fd.path(), ignored);
                if (!ignored) {
                    largest = std::max(largest, size);
                }
            }
        }
        return largest;
    }
    // What the process holds in memory now.
    static long ResidentBytes() {
        std::ifstream statm("/proc/self/statm");
        long size = 0;
        long resident = 0;
        statm >> size >> resident;
        return resident * ::sysconf(_SC_PAGESIZE);
    }
    std::string Requests() const {
        return test::FileExists(records_.File("requests"))
                   ? test::ReadFile(records_.File("requests"))
                   : std::string();
    }

    static constexpr int kGiveUpMs = 30000;

    test::TempDir dir_;
    test::TempDir records_;
    test::HttpSimChild sim_{test::BinDir() + "/http-sim", {"--record", records_.File("requests")}};
    RecordingPresenter boxes_;
    qint64 received_ = 0;
    qint64 total_ = 0;
    bool barFull_ = false;
};

TEST_F(HttpDownloadDialogTest, ACompleteAnswerReplacesTheFileAndTheProgressReachesTheTotal) {
    ASSERT_TRUE(sim_.Started());
    const std::string served = sim_.Fetch("/list?servers=25").body;
    ASSERT_FALSE(served.empty());
    struct Case {
        const char* query;
        bool previous;
        bool lengthKnown;
    };
    const Case cases[] = {
        {"/pl/velidex/velidex.pl?sort=nr&servers=25", true, true},
        {"/list?servers=25&no_length=1", false, false},
        {"/redirect?hops=3&servers=25", true, true},
        {"/list?servers=25&chunk=512&chunk_delay_ms=2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        boxes_.Clear();
        std::filesystem::remove(Target());
        if (c.previous) {
            test::WriteFile(Target(), kOldList);
        }
        EXPECT_EQ(Download(c.query), kIdOk) << ::testing::PrintToString(boxes_.Texts());
        EXPECT_EQ(test::ReadFile(Target()), served);
        EXPECT_EQ(received_, static_cast<qint64>(served.size()));
        EXPECT_EQ(total_, c.lengthKnown ? static_cast<qint64>(served.size()) : -1);
        EXPECT_TRUE(barFull_);
        EXPECT_EQ(Files(), std::set<std::string>{kList});
        if (c.previous) {
            ASSERT_EQ(boxes_.Boxes().size(), 1u) << ::testing::PrintToString(boxes_.Texts());
            EXPECT_EQ(boxes_.Boxes()[0].text, kQuestion);
            EXPECT_EQ(boxes_.Boxes()[0].buttons, BoxButtons::kYesNo);
        } else {
            EXPECT_THAT(boxes_.Texts(), IsEmpty());
        }
    }
    // A cache on the way must not answer for the server.
    EXPECT_THAT(Requests(), HasSubstr("Cache-Control: no-cache\r\n"));
}

TEST_F(HttpDownloadDialogTest, DecliningTheUpdateKeepsTheFileAndAsksTheServerNothing) {
    ASSERT_TRUE(sim_.Started());
    test::WriteFile(Target(), kOldList);
    boxes_.SetAnswer(kIdNo);
    EXPECT_EQ(Download("/list?servers=5"), kIdCancel);
    EXPECT_EQ(test::ReadFile(Target()), kOldList);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(kQuestion));
    EXPECT_EQ(Requests(), "");
}

TEST_F(HttpDownloadDialogTest, AFailedOrLimitedDownloadKeepsThePreviousFileAndSaysWhy) {
    ASSERT_TRUE(sim_.Started());
    // A port where nobody listens any more.
    int closedPort = 0;
    {
        test::HttpSimChild gone(test::BinDir() + "/http-sim");
        closedPort = gone.Port();
    }
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(closedPort) + "/pl/velidex/velidex.pl";
    constexpr qint64 kMB = 1024 * 1024;
    constexpr qint64 kUpToTheLimit = -1;
    struct Case {
        std::string url;
        const char* reason;  // a part of the message's second line; empty: any
        int inactivityMs = 10000;
        qint64 mostBytes = HttpDownloadDialog::kDefaultMostBytes;
        int totalMs = HttpDownloadDialog::kDefaultTotalMs;
        qint64 mostReceived = kUpToTheLimit;
    };
    const Case cases[] = {
        {sim_.Url("/list?status=404"), "The server answered HTTP 404 Not Found."},
        {sim_.Url("/nowhere"), "The server answered HTTP 404 Not Found."},
        {sim_.Url("/list?status=503"), "The server answered HTTP 503 Service Unavailable."},
        {sim_.Url("/list?servers=25&drop_after=100"), ""},
        {sim_.Url("/list?servers=25&extra_length=50"), ""},
        {sim_.Url("/redirect?hops=12"), "The server sent too many redirects."},
        {sim_.Url("/loop"), "The server sent too many redirects."},
        {sim_.Url("/list?delay_ms=20000"), "The server sent nothing for 1 second.", 1000},
        {refused, ""},
        // The limits: a body without end stops at the size limit, two gigabytes announced are
        // refused before a byte is read, a drip that never goes quiet ends with the whole time.
        {sim_.Url("/list?endless=1"), "The list is larger than the limit of 1 MB.", 10000, kMB},
        {sim_.Url("/list?announce=2147483648"),
         "The server announced 2147483648 bytes, more than the limit of 64 MB.", 10000,
         HttpDownloadDialog::kDefaultMostBytes, HttpDownloadDialog::kDefaultTotalMs, 0},
        {sim_.Url("/list?servers=50&drip_ms=50"), "The download did not end within 1 second.",
         10000, HttpDownloadDialog::kDefaultMostBytes, 1000},
        // Whole answers that hold no server: a sign-in page, an empty list.
        {sim_.Url("/pl/velidex/velidex.pl?sort=nr&portal=1"), "The answer holds no server line."},
        {sim_.Url("/list?servers=0"), "The answer holds no server line."},
    };
    for (bool previous : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url + (previous ? " over a list" : " without a list"));
            boxes_.Clear();
            std::filesystem::remove(Target());
            if (previous) {
                test::WriteFile(Target(), kOldList);
            }
            HttpDownloadDialog dialog;
            dialog.SetUrl(c.url);
            dialog.SetFileToDownloadInto(Target());
            dialog.SetInactivityTimeout(c.inactivityMs);
            dialog.SetMostBytes(c.mostBytes);
            dialog.SetTotalTimeout(c.totalMs);
            QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.reject(); });
            // The largest any file of the directory grew to while the download ran.
            std::uintmax_t largest = 0;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout,
                             [&] { largest = std::max(largest, Largest()); });
            watch.start(2);
            QElapsedTimer took;
            took.start();
            EXPECT_EQ(dialog.DoModal(), kIdCancel);
            watch.stop();

            EXPECT_LE(largest, static_cast<std::uintmax_t>(c.mostBytes));
            EXPECT_LE(dialog.Received(),
                      c.mostReceived == kUpToTheLimit ? c.mostBytes : c.mostReceived);
            if (c.totalMs < HttpDownloadDialog::kDefaultTotalMs) {
                // The whole time is a limit, never cut short.
                EXPECT_GE(took.elapsed(), c.totalMs);
            }
            EXPECT_EQ(test::FileExists(Target()), previous);
            if (previous) {
                EXPECT_EQ(test::ReadFile(Target()), kOldList);
            }
            EXPECT_EQ(Files(), previous ? std::set<std::string>{kList} : std::set<std::string>{});
            const std::vector<std::string> texts = boxes_.Texts();
            ASSERT_EQ(texts.size(), previous ? 2u : 1u);
            const std::string& message = texts.back();
            EXPECT_THAT(message,
                        StartsWith("Velidex.txt was not downloaded from " + c.url + ".\n"));
            EXPECT_THAT(message, HasSubstr(c.reason));
            EXPECT_EQ(message.find("The previous file is kept.") != std::string::npos, previous);
            EXPECT_EQ(boxes_.Boxes().back().icon, BoxIcon::kError);
        }
    }
}

// A window too busy to read for a while: the body waits in a buffer of bounded size, not in
// memory that grows with what the server sends.
TEST_F(HttpDownloadDialogTest, AFastEndlessBodyWaitsInABoundedBufferWhileTheWindowIsBusy) {
    ASSERT_TRUE(sim_.Started());
    HttpDownloadDialog dialog;
    Prepare(dialog, "/list?endless=1");
    long grown = -1;
    test::ModalScript script;
    script
        .Then(
            "bytes arrive", [&] { return dialog.Received() > 0; },
            [&] {
                const long before = ResidentBytes();
                // Busy on purpose: the server meanwhile sends as fast as this machine carries.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                grown = ResidentBytes() - before;
            })
        .Then(
            "measured", [] { return true; },
            [&] { QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); });
    script.Start(kGiveUpMs, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_TRUE(script.Done()) << script.Waiting();
    // The resident size may also shrink meanwhile, as freed pages go back to the system.
    EXPECT_LT(grown, 16L * 1024 * 1024);
    EXPECT_EQ(Files(), std::set<std::string>{});
}

TEST_F(HttpDownloadDialogTest, CancelEndsAtOnceWhileConnectingAndMidBodyAndKeepsTheFile) {
    ASSERT_TRUE(sim_.Started());
    struct Case {
        const char* query;
        bool midBody;
    };
    // The server waits a minute before its answer, or sends a large list slowly.
    const Case cases[] = {
        {"/list?delay_ms=60000", false},
        {"/list?bytes=2000000&chunk=4096&chunk_delay_ms=100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        boxes_.Clear();
        test::WriteFile(Target(), kOldList);
        HttpDownloadDialog dialog;
        Prepare(dialog, c.query);
        qint64 partly = 0;
        int partlyBar = -1;
        test::ModalScript script;
        script
            .Then(
                "shown", [&] { return dialog.isVisible() && dialog.Transferring(); }, nullptr)
            .ThenAfter(
                "some bytes", 200, [&] { return !c.midBody || dialog.Received() > 0; },
                [&] {
                    partly = dialog.Received();
                    partlyBar = dialog.ProgressBar()->value();
                    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
                });
        script.Start(kGiveUpMs, [&dialog] { dialog.reject(); });
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(dialog.DoModal(), kIdCancel);
        EXPECT_TRUE(script.Done()) << script.Waiting();
        // Far less than the server's minute: nothing waited for the network.
        EXPECT_LT(took.elapsed(), 30000);
        EXPECT_FALSE(dialog.Transferring());
        if (c.midBody) {
            EXPECT_GT(partly, 0);
            EXPECT_LT(partly, 2000000);
            EXPECT_GE(partlyBar, 0);
            EXPECT_LT(partlyBar, dialog.ProgressBar()->maximum());
        }
        EXPECT_EQ(test::ReadFile(Target()), kOldList);
        EXPECT_EQ(Files(), std::set<std::string>{kList});
        const std::vector<MessageBoxRequest> boxes = boxes_.Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_THAT(boxes[1].text, HasSubstr("\nThe download was cancelled.\n"));
        EXPECT_EQ(boxes[1].icon, BoxIcon::kInformation);
    }
}

}  // namespace
}  // namespace tolvar
