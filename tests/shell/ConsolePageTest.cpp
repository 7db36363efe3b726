// The console page against the real session: eserver's output live with its error lines
// marked, the command entry with its history, find, clear and save.
#include "shell/ConsolePage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "BothSessionsFixture.h"
#include "MonitoringFixture.h"
#include "console/OutputLog.h"
#include "fixtures/Files.h"
#include "platform/ConsoleView.h"
#include "shell/resources/ConsolePageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using namespace console_page;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Counts the ticks of every QTimer of the program while it lives.
class TimerTicks : public QObject {
  public:
    TimerTicks() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerTicks() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) != nullptr) {
            ++count_;
        }
        return false;
    }

  private:
    int count_ = 0;
};

std::string Shown(ConsolePage& page) {
    page.ShowNewLines();
    return page.View()->AllText();
}

bool WaitShown(ConsolePage& page, const std::string& part) {
    return QTest::qWaitFor([&] { return Shown(page).find(part) != std::string::npos; }, 15000);
}

void Type(ConsolePage& page, const std::string& command) {
    page.SetItemText(kIdCommand, command);
    page.ItemAs<QPushButton>(kIdSend)->click();
}

class ConsolePageTest : public test::MonitoringFixture {
  protected:
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = sim_.Dir().File(name);
        test::WriteFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(ConsolePageTest, OutputShowsLiveWithErrorLinesAndNotesMarked) {
    // Each line is written once the one before it shows, and the script ends once its last line
    // shows: output, error and the end reach the log on three threads, so only the order in
    // which they happened can be checked, not a race between those threads.
    serverExe_.Set(Script("talker",
                          "printf 'log: ready\\n'\nread go\nprintf 'disk full\\n' >&2\nread go\n"
                          "printf 'log: bye\\n'\nread go\nexit 3\n"));
    auto page = MakePage<ConsolePage>();
    session_.LaunchServer();
    for (const char* shown : {"log: ready\n", "! disk full\n", "log: bye\n"}) {
        ASSERT_TRUE(WaitShown(*page, shown)) << Shown(*page);
        session_.Write("\n");
    }
    ASSERT_TRUE(WaitShown(*page, "ended"));
    EXPECT_EQ(Shown(*page),
              "-- starting " + serverExe_.Get() +
                  "\nlog: ready\n! disk full\nlog: bye\n-- eserver ended (exit code 3)\n");
}

TEST_F(ConsolePageTest, AShownPageSleepsWhileNothingComesAndTheNextLineWakesIt) {
    Launch();
    auto page = MakePage<ConsolePage>();
    const ConsoleView& view = *page->View();
    ASSERT_THAT(view.AllText(), StartsWith("-- starting"));
    {
        TimerTicks ticks;
        QTest::qWait(300);
        EXPECT_EQ(ticks.Count(), 0) << "nothing came, yet the page woke";
    }
    // Nobody asks the page to look: the answer shows because the log tells it.
    Type(*page, "g");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.AllText().find("uptime") != std::string::npos; }, 15000))
        << view.AllText();
    EXPECT_THAT(view.AllText(), HasSubstr("server statistics\n"));
    TimerTicks ticks;
    QTest::qWait(300);
    EXPECT_EQ(ticks.Count(), 0) << "the page went on waking after the answer";
}

TEST_F(ConsolePageTest, APageMayGoAfterItsSession) {
    // As in the main window, whose session goes before the pages it holds as children.
    auto session = std::make_unique<ServerSession>(ui_, serverExe_);
    auto page = std::make_unique<ConsolePage>(PageContext{session.get(), &serverExe_, {}, {}, {}});
    page->Create();
    page->ShowPage();
    session.reset();
    page.reset();
}

// Run with a local session and with one through the service.
class ConsolePageSessionsTest : public test::BothSessionsFixture {};
INSTANTIATE_TEST_SUITE_P(BothSessions, ConsolePageSessionsTest, test::kBothSessions,
                         test::SessionKindName);

TEST_P(ConsolePageSessionsTest, ACommandTypedInTheEntryIsAnsweredAndKeptForTheNextRun) {
    Launch();
    {
        auto page = MakePage<ConsolePage>();
        Type(*page, "g");
        EXPECT_TRUE(WaitShown(*page, "server statistics"));
        EXPECT_EQ(page->ItemText(kIdCommand), "");
        // A pasted line break keeps only the first line, so nothing after it reaches the server.
        QApplication::clipboard()->setText(QStringLiteral("vs\nquit"));
        auto* entry = page->ItemAs<QLineEdit>(kIdCommand);
        entry->setFocus();
        entry->paste();
        EXPECT_EQ(page->ItemText(kIdCommand), "vs");
        page->ItemAs<QPushButton>(kIdSend)->click();
        EXPECT_TRUE(WaitReceived("g\nvs\n"));
        EXPECT_TRUE(Current().IsRunning());
    }
    EXPECT_EQ(test::ReadFile(sim_.Dir().File("tolvar-history")), "g\nvs\n");

    // A new page, as after a restart of the program, browses the same history.
    auto page = MakePage<ConsolePage>();
    auto* entry = page->ItemAs<QLineEdit>(kIdCommand);
    entry->setFocus();
    entry->setText(QStringLiteral("half"));
    QTest::keyClick(entry, Qt::Key_Up);
    EXPECT_EQ(page->ItemText(kIdCommand), "vs");
    QTest::keyClick(entry, Qt::Key_Up);
    EXPECT_EQ(page->ItemText(kIdCommand), "g");
    QTest::keyClick(entry, Qt::Key_Down);
    QTest::keyClick(entry, Qt::Key_Down);
    EXPECT_EQ(page->ItemText(kIdCommand), "half");
}

TEST_F(ConsolePageTest, WithoutAServerACommandIsRefusedAndNotKept) {
    auto page = MakePage<ConsolePage>();
    Type(*page, "g");
    EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre("eServer is not running"));
    EXPECT_TRUE(page->History().Entries().empty());
}

TEST_F(ConsolePageTest, TheScrollBackHoldsUnderAFloodAndFindSaveAndClearWork) {
    sim_.SimOptions("silent=1\n");
    test::WriteFile(sim_.Dir().File("tolvar.ini"), test::ReadFile(sim_.Dir().File("tolvar.ini")) +
                                                       "[Control]\nconsoleLines=500\n");
    serverExe_.Set(Script("flood",
                          "i=0\nwhile [ $i -lt 3000 ]; do echo \"line $i\"; i=$((i+1)); "
                          "done\necho 'the END'\nread line\n"));
    auto page = MakePage<ConsolePage>();
    session_.LaunchServer();
    ASSERT_TRUE(WaitShown(*page, "the END"));
    ConsoleView& view = *page->View();
    // The newest lines come first; the find below looks further up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.LineCount() == 500; }, 15000))
        << view.LineCount();
    EXPECT_LE(view.LineCount(), 500);
    EXPECT_THAT(view.AllText(), HasSubstr("line 2999\nthe END\n"));
    EXPECT_TRUE(view.FollowsEnd());

    page->SetItemText(kIdFind, "line 2900");
    page->ItemAs<QPushButton>(kIdFindNext)->click();
    EXPECT_EQ(view.SelectedText(), "line 2900");

    const std::string saved = sim_.Dir().File("console.txt");
    page->SetSavePathQuestion([&] { return saved; });
    page->ItemAs<QPushButton>(kIdSaveAs)->click();
    EXPECT_EQ(test::ReadFile(saved), view.AllText());

    page->ItemAs<QPushButton>(kIdClear)->click();
    EXPECT_EQ(view.AllText(), "");
}

TEST_F(ConsolePageTest, ABacklogShowsItsNewestLinesAtOnceOnTheSwitchAndTheRestInLaterTurns) {
    // 40,000 lines of 64 bytes arrive while the page is hidden; the scroll-back keeps 20,000.
    sim_.SimOptions("silent=1\nflood=2560000\n");
    test::WriteFile(sim_.Dir().File("tolvar.ini"), test::ReadFile(sim_.Dir().File("tolvar.ini")) +
                                                       "[Control]\nconsoleLines=20000\n");
    // Made as the main window makes its pages: loaded once, then hidden behind the first page.
    auto page = std::make_unique<ConsolePage>(Context());
    page->Create();
    page->OnPageShown();
    page->HidePage();
    session_.LaunchServer();
    const OutputLog& log = session_.Log();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.LastNumber() == 40001; }, 60000))
        << log.LastNumber();
    ConsoleView& view = *page->View();
    EXPECT_TRUE(view.AllText().empty())
        << "a hidden page takes nothing, but shows " << view.LineCount() << " lines";

    const std::string newest = log.LinesAfter(log.LastNumber() - 1).at(0).text;
    page->ShowPage();
    EXPECT_EQ(view.LastLine(), newest);
    EXPECT_TRUE(view.FollowsEnd());
    EXPECT_LT(view.LineCount(), 20000) << "the backlog is not taken in one go";

    // The rest comes in the following turns of the event loop, above the lines in view.
    int turns = 0;
    int newestOutOfView = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        if (view.LastLine() != newest || !view.FollowsEnd()) {
            ++newestOutOfView;
        }
    });
    turn.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.LineCount() == 20000; }, 60000))
        << view.LineCount();
    turn.stop();
    EXPECT_GT(turns, 1);
    EXPECT_EQ(newestOutOfView, 0);
    std::string kept;
    for (const OutputLog::Line& line : log.LinesAfter(0)) {
        kept += line.text + "\n";
    }
    EXPECT_EQ(log.LineCount(), 20000u);
    EXPECT_TRUE(view.AllText() == kept) << "the scroll-back holds the newest lines in their order";
}

TEST_F(ConsolePageTest, TheRestartChoiceIsKeptInTheSettings) {
    sim_.SimOptions("");
    const std::string ini = sim_.Dir().File("tolvar.ini");
    {
        auto page = MakePage<ConsolePage>();
        EXPECT_FALSE(page->IsChecked(kIdAutoRestart)) << "off by default";
        page->ItemAs<QAbstractButton>(kIdAutoRestart)->click();
        EXPECT_THAT(test::ReadFile(ini), HasSubstr("autoRestart=true"));
        EXPECT_THAT(test::ReadFile(ini), HasSubstr("[sim]")) << "the rest of the file stays";
    }
    auto page = MakePage<ConsolePage>();
    EXPECT_TRUE(page->IsChecked(kIdAutoRestart));
    page->ItemAs<QAbstractButton>(kIdAutoRestart)->click();
    EXPECT_THAT(test::ReadFile(ini), HasSubstr("autoRestart=false"));
    EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
}  // namespace tolvar
