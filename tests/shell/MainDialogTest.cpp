// The main window with pages that record their calls: page switching, the navigation bar, the
// closing sequence with and without a running stand-in server, Enter and Escape, minimize and
// restore; and the window in its real modal run, closed every way, also from the tray.
#include "shell/MainDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/ModalScript.h"
#include "fixtures/TempDir.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/DialogMetrics.h"
#include "platform/NavigationBar.h"
#include "platform/ProgramIcons.h"
#include "platform/RecordingPresenter.h"
#include "platform/SystemTray.h"
#include "shell/PageBase.h"
#include "shell/StoppingDialog.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/MainDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "system/QtText.h"
#include "system/TerminationSignals.h"

namespace tolvar {
namespace {

using std::chrono::milliseconds;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Log = std::vector<std::string>;

const DialogTemplate& PageTemplate(int index) {
    return MainDialog::PageTemplate(index);
}

// A page on its real template that writes "shown N" and "hidden N" into a shared log.
class LoggingPage : public PageBase {
  public:
    LoggingPage(int index, const PageContext& context, QWidget* parent, Log& log)
        : PageBase(PageTemplate(index), context, parent), index_(index), log_(log) {}

    void OnPageShown() override { log_.push_back("shown " + std::to_string(index_)); }
    void OnPageHidden() override { log_.push_back("hidden " + std::to_string(index_)); }

  private:
    int index_;
    Log& log_;
};

Log AllHidden() {
    Log log;
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        log.push_back("hidden " + std::to_string(i));
    }
    return log;
}

class MainDialogTest : public ::testing::Test {
  protected:
    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(
                serverExe_, [this](int index, const PageContext& context, QWidget* parent) {
                    contexts_.push_back(context);
                    return new LoggingPage(index, context, parent, log_);
                });
            window_->Create();
        }
        return *window_;
    }
    QToolButton* Item(int index) { return Window().Bar()->ItemButton(0, index); }
    std::vector<bool> PagesVisible() {
        std::vector<bool> visible;
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            visible.push_back(Window().Page(i)->isVisible());
        }
        return visible;
    }

    ServerExePath serverExe_{test::SimDir::SimPath()};
    Log log_;
    std::vector<PageContext> contexts_;
    std::unique_ptr<MainDialog> window_;
};

TEST_F(MainDialogTest, EveryPageIsShownOnceAfterItsCreationThenPageZeroIsShown) {
    MainDialog& window = Window();
    Log expected;
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        expected.push_back("shown " + std::to_string(i));
    }
    for (const std::string& entry : AllHidden()) {
        expected.push_back(entry);
    }
    expected.push_back("shown 0");
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(window.CurrentPage(), window.Page(0));

    ASSERT_TRUE(test::ShowActive(window));
    EXPECT_THAT(PagesVisible(), ElementsAre(true, false, false, false, false, false, false));
    EXPECT_FALSE(window.Page(3)->isEnabled());
    // Each page keeps its template size at the corner of the page area, and the window has
    // grown to hold the largest of them.
    const QRect pageArea = window.Item(main_dialog::kIdPageArea)->geometry();
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        const PixelRect own = DialogUnitsFor(window.font())
                                  .ToPixels(0, 0, PageTemplate(i).width, PageTemplate(i).height);
        EXPECT_EQ(window.Page(i)->geometry(),
                  QRect(pageArea.topLeft(), QSize(own.width, own.height)))
            << i;
        EXPECT_TRUE(window.rect().contains(window.Page(i)->geometry())) << i;
        // Every page reaches the window's session, the program's path and its closing sequence.
        EXPECT_EQ(contexts_.at(static_cast<std::size_t>(i)).session, &window.Session());
        EXPECT_EQ(contexts_.at(static_cast<std::size_t>(i)).serverExe, &serverExe_);
        EXPECT_TRUE(contexts_.at(static_cast<std::size_t>(i)).requestClose);
    }
    EXPECT_EQ(ToStdString(window.windowTitle()), "Tolvar-Control \u2014 stopped");
    EXPECT_FALSE(window.windowIcon().isNull());
}

// Pages made when first shown, in a folder with "tolvar.ini": the start makes and loads the first
// page only; a switch makes the page it shows, and the window hides only the pages it has made.
// A page asked for is made, loaded and left hidden. Each takes its template size at the corner of
// the page area, grown by what the window has beyond its least size, as a page made at the start
// would. Without the file (a first run) the pages that keep their values in it are made at once,
// so that the first switch writes them.
TEST(MainDialogLazyTest, PagesAreMadeWhenFirstShownOrAskedFor) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    ServerExePath serverExe{test::SimDir::SimPath()};
    {
        Log firstRun;
        MainDialog window(
            serverExe,
            [&](int index, const PageContext& context, QWidget* parent) {
                return new LoggingPage(index, context, parent, firstRun);
            },
            MainDialog::PageBuilding::kWhenFirstShown);
        window.Create();
        EXPECT_THAT(firstRun, ElementsAre("shown 0", "shown 1", "hidden 0", "hidden 1", "shown 0"));
        window.RequestClose();
    }
    test::WriteFile("tolvar.ini", "[server]\nname=x\n");
    Log log;
    std::vector<int> made;
    MainDialog window(
        serverExe,
        [&](int index, const PageContext& context, QWidget* parent) {
            made.push_back(index);
            return new LoggingPage(index, context, parent, log);
        },
        MainDialog::PageBuilding::kWhenFirstShown);
    window.Create();
    EXPECT_THAT(made, ElementsAre(0));
    EXPECT_THAT(log, ElementsAre("shown 0"));
    for (int i = 1; i < MainDialog::kPageCount; ++i) {
        EXPECT_EQ(window.MadePage(i), nullptr) << i;
    }
    const QSize least = window.minimumSize();
    EXPECT_EQ(window.size(), least);
    ASSERT_TRUE(test::ShowActive(window));
    const QSize grown = least + QSize(80, 60);
    window.resize(grown);
    test::RunQueuedEvents();

    log.clear();
    window.ShowPage(3);
    EXPECT_THAT(made, ElementsAre(0, 3));
    EXPECT_THAT(log, ElementsAre("hidden 0", "shown 3"));
    EXPECT_TRUE(window.Page(3)->isVisible());
    EXPECT_TRUE(window.Page(3)->isEnabled());

    log.clear();
    PageBase* asked = window.Page(5);
    ASSERT_NE(asked, nullptr);
    EXPECT_THAT(made, ElementsAre(0, 3, 5));
    EXPECT_THAT(log, ElementsAre("shown 5"));
    EXPECT_FALSE(asked->isVisible());
    EXPECT_FALSE(asked->isEnabled());
    EXPECT_EQ(window.Page(5), asked) << "made once";

    log.clear();
    window.ShowPage(1);
    EXPECT_THAT(log, ElementsAre("hidden 0", "hidden 3", "hidden 5", "shown 1"));
    const QRect pageArea = window.Item(main_dialog::kIdPageArea)->geometry();
    for (int i : {0, 1, 3, 5}) {
        const PixelRect own = DialogUnitsFor(window.font())
                                  .ToPixels(0, 0, PageTemplate(i).width, PageTemplate(i).height);
        EXPECT_EQ(window.Page(i)->geometry(),
                  QRect(pageArea.topLeft(), QSize(own.width, own.height) + (grown - least)))
            << i;
    }
    EXPECT_EQ(window.Page(-1), nullptr);
    EXPECT_EQ(window.Page(MainDialog::kPageCount), nullptr);
    window.RequestClose();
}

TEST_F(MainDialogTest, NavigationBarHasOneFolderWithTheItemsOfThePageTable) {
    const std::array<int, MainDialog::kPageCount> images = {0, 1, 2, 5, 3, 4, 6};
    for (bool withLibrary : {true, false}) {
        SCOPED_TRACE(withLibrary);
        test::ScopedLocalizer localizer(withLibrary);
        window_.reset();
        NavigationBar* bar = Window().Bar();
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 120, Window().height()));
        ASSERT_EQ(bar->FolderCount(), 1);
        // The folder follows the language; without a library it keeps its German template name.
        EXPECT_EQ(bar->FolderButton(0)->text(),
                  withLibrary ? QStringLiteral("Settings") : QStringLiteral("Einstellungen"));
        ASSERT_EQ(bar->ItemCount(0), MainDialog::kPageCount);
        const Log texts = {"Server",       "Advanced Server", "Clients", "Known servers",
                           "Server stats", "About",           "Console"};
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            EXPECT_EQ(bar->ItemText(0, i), withLibrary ? texts[static_cast<std::size_t>(i)] : "");
            const QImage shown = bar->ItemButton(0, i)->icon().pixmap(32).toImage();
            const QImage image =
                NavigationIcon(images[static_cast<std::size_t>(i)]).pixmap(32).toImage();
            EXPECT_EQ(shown, image) << i;
        }
        EXPECT_EQ(bar->HighlightedItem(), 0);
    }
}

TEST_F(MainDialogTest, ClickingAnItemShowsItsPageAndClickingItAgainShowsItAfresh) {
    ASSERT_TRUE(test::ShowActive(Window()));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log_.clear();
        QTest::mouseClick(Item(3), Qt::LeftButton);
        Log expected = AllHidden();
        expected.push_back("shown 3");
        EXPECT_EQ(log_, expected);
        EXPECT_EQ(Window().CurrentPage(), Window().Page(3));
        EXPECT_THAT(PagesVisible(), ElementsAre(false, false, false, true, false, false, false));
        EXPECT_EQ(Window().Bar()->HighlightedItem(), 3);
    }
}

TEST_F(MainDialogTest, AnIndexOutsideTheTableLeavesEveryPageHidden) {
    ASSERT_TRUE(test::ShowActive(Window()));
    for (int index : {-1, MainDialog::kPageCount, 1000}) {
        SCOPED_TRACE(index);
        Window().ShowPage(1);
        log_.clear();
        Window().ShowPage(index);
        EXPECT_EQ(log_, AllHidden());
        EXPECT_EQ(Window().CurrentPage(), nullptr);
        EXPECT_THAT(PagesVisible(), Each(false));
    }
}

TEST_F(MainDialogTest, ClosingWithoutAServerClosesAtOnceAfterTheCurrentPageIsHidden) {
    struct Case {
        const char* how;
        std::function<void(MainDialog&)> close;
    };
    const std::vector<Case> cases = {
        {"close box", [](MainDialog& window) { window.windowHandle()->close(); }},
        {"close of the widget", [](MainDialog& window) { window.close(); }},
        {"a page's request", [](MainDialog& window) { window.RequestClose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        window_.reset();
        ASSERT_TRUE(test::ShowActive(Window()));
        Window().ShowPage(2);
        log_.clear();
        c.close(Window());
        EXPECT_THAT(log_, ElementsAre("hidden 2"));
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Window().result(), kIdCancel);
    }
    // With no page shown there is no page to write back.
    window_.reset();
    ASSERT_TRUE(test::ShowActive(Window()));
    Window().ShowPage(-1);
    log_.clear();
    Window().RequestClose();
    EXPECT_THAT(log_, IsEmpty());
    EXPECT_FALSE(Window().isVisible());
}

// The main window closes by its close box, Exit and the closing sequence only: neither Enter nor
// Escape, wherever the focus is.
TEST_F(MainDialogTest, EnterAndEscapeDoNotCloseTheWindow) {
    ASSERT_TRUE(test::ShowActive(Window()));
    log_.clear();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&Window(), key);
    }
    // Enter on a navigation item would choose it; Escape there is no close either.
    QTest::keyClick(Window().Bar()->ItemButton(0, 2), Qt::Key_Escape);
    test::RunQueuedEvents();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_THAT(log_, IsEmpty());
}

TEST_F(MainDialogTest, TheTitleSaysWhetherTheServerRunsAndHowItEnded) {
    test::SimDir sim;
    sim.SimOptions("");
    const auto title = [&] { return ToStdString(Window().windowTitle()); };
    EXPECT_EQ(title(), "Tolvar-Control \u2014 stopped");
    Window().Session().LaunchServer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return title().starts_with("Tolvar-Control \u2014 running since "); }, 15000))
        << title();
    pid_t pid = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pid = test::SimDir::SimPid(Window().Session().CollectedOutput())) > 0; },
        15000));
    // Killed from outside while the window waits in the tray: the title tells at once, without a
    // Refresh, and the tray icon tells once.
    Window().SetTrayAvailable([] { return true; });
    Window().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Tray() != nullptr; }, 5000));
    kill(pid, SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return title() == "Tolvar-Control \u2014 ended (signal SIGKILL)"; }, 15000))
        << title();
    EXPECT_EQ(Window().Tray()->LastMessage(), "eserver ended (signal SIGKILL)");
    EXPECT_EQ(Window().Tray()->Tip(), "Tolvar Control: ended (signal SIGKILL)");
}

TEST_F(MainDialogTest, ClosingStopsTheRunningServerInTheStoppingDialog) {
    test::SimDir sim;
    sim.SimOptions("quit_delay_ms=1500\n");
    ASSERT_TRUE(test::ShowActive(Window()));
    Window().Session().LaunchServer();
    ASSERT_TRUE(Window().Session().IsRunning());
    pid_t pid = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pid = test::SimDir::SimPid(Window().Session().CollectedOutput())) > 0; },
        15000));

    QElapsedTimer clock;
    qint64 lastSeen = -1;
    std::size_t logWhenSeen = 0;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        StoppingDialog* dialog = Window().Ui().Dialog();
        if (dialog != nullptr && dialog->isVisible()) {
            if (lastSeen < 0) {
                logWhenSeen = log_.size();
            }
            lastSeen = clock.elapsed();
        }
    });
    watcher.start();
    log_.clear();
    clock.start();
    Window().close();
    const qint64 took = clock.elapsed();
    watcher.stop();

    // The page wrote its values back before "quit" went out and the dialog came up.
    EXPECT_THAT(log_, ElementsAre("hidden 0"));
    EXPECT_EQ(logWhenSeen, 1u);
    EXPECT_EQ(sim.Received(), "quit\n");
    EXPECT_GE(lastSeen, 1300) << "the stopping dialog was up while the server ended";
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 15000);
    EXPECT_FALSE(Window().Ui().Dialog()->isVisible());
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Window().Session().IsRunning());
    window_.reset();
    EXPECT_TRUE(test::ProcessGone(pid));
}

TEST_F(MainDialogTest, MinimizingGoesIntoTheTrayAndRestoreBringsTheWindowBack) {
    struct Case {
        const char* how;
        std::function<void(SystemTray&)> restore;
    };
    const std::vector<Case> cases = {
        {"menu item", [](SystemTray& tray) { tray.RestoreAction()->trigger(); }},
        {"icon click", [](SystemTray& tray) { Q_EMIT tray.RestoreRequested(); }},
    };
    Window().SetTrayAvailable([] { return true; });
    ASSERT_TRUE(test::ShowActive(Window()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Window().showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }, 5000));
        EXPECT_TRUE(Window().MinimizedToTray());
        SystemTray* tray = Window().Tray();
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(tray->Tip(), "Tolvar Control: stopped");
        EXPECT_EQ(tray->Menu()->actions().at(0), tray->RestoreAction());
        EXPECT_EQ(tray->RestoreAction()->text(), QStringLiteral("&Restore"));
        EXPECT_TRUE(tray->StartAction()->isEnabled());
        EXPECT_FALSE(tray->StopAction()->isEnabled());

        c.restore(*tray);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().isVisible(); }, 5000));
        EXPECT_FALSE(Window().isMinimized());
        EXPECT_FALSE(Window().MinimizedToTray());
        EXPECT_EQ(Window().Tray(), nullptr);
    }
}

// Through the real modal run: hiding the window into the tray must not end that run, and the
// server started from the window keeps running until the program is left; its icon stays in
// the tray while it runs.
TEST_F(MainDialogTest, MinimizedIntoTheTrayTheModalRunAndTheServerGoOn) {
    test::SimDir sim;
    sim.SimOptions("");
    MainDialog& window = Window();
    window.SetTrayAvailable([] { return true; });
    pid_t pid = -1;
    bool hiddenAfterMinimize = false;
    bool runningWhileHidden = false;
    test::ModalScript script;
    script
        .Then(
            "window up", [&] { return window.isVisible(); },
            [&] { window.Session().LaunchServer(); })
        .Then(
            "server up",
            [&] { return (pid = test::SimDir::SimPid(window.Session().CollectedOutput())) > 0; },
            [&] { window.showMinimized(); })
        .Then(
            "hidden into the tray", [&] { return !window.isVisible() && window.Tray() != nullptr; },
            [] {})
        // A while in the tray, back in the modal loop, before the window comes back.
        .ThenAfter("a while in the tray", 300, nullptr,
                   [&] {
                       hiddenAfterMinimize = !window.isVisible() && window.MinimizedToTray();
                       runningWhileHidden = window.Session().IsRunning() && !test::ProcessGone(pid);
                       window.Tray()->RestoreAction()->trigger();
                   })
        .Then(
            "restored",
            [&] {
                return window.isVisible() && !window.MinimizedToTray() && window.Tray() != nullptr;
            },
            [&] { window.RequestClose(); });
    script.Start(20000, [&] { window.EndDialog(-1); });

    const int result = window.DoModal();

    EXPECT_TRUE(script.Done()) << "the modal run ended while waiting at: " << script.Waiting();
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(result, kIdCancel);
    EXPECT_TRUE(hiddenAfterMinimize);
    EXPECT_TRUE(runningWhileHidden);
    EXPECT_FALSE(window.isVisible());
    // The close stopped the server by typing "quit", not by killing it.
    EXPECT_EQ(sim.Received(), "quit\n");
    EXPECT_FALSE(window.Session().IsRunning());
    window_.reset();
    if (pid > 0) {
        EXPECT_TRUE(test::ProcessGone(pid));
    }
}

// Each way of closing, through the real modal run with a running server: the current page writes
// back, "quit" goes out, and the run ends with the cancel result. A close that reaches the window
// while it waits in the tray runs the same sequence instead of leaving an invisible program.
TEST_F(MainDialogTest, EveryCloseEndsTheModalRunThroughTheClosingSequence) {
    struct Case {
        const char* how;
        bool fromTray;
        std::function<void(MainDialog&)> close;
        const char* options = "";
    };
    const std::vector<Case> cases = {
        {"close box", false, [](MainDialog& window) { window.windowHandle()->close(); },
         "[Control]\ncloseToTray=false\n"},
        {"close box without an icon while running", false,
         [](MainDialog& window) { window.windowHandle()->close(); },
         "[Control]\ntrayWhileRunning=false\n"},
        {"Exit", false, [](MainDialog& window) { window.RequestClose(); }},
        {"close box while in the tray", true,
         [](MainDialog& window) { window.windowHandle()->close(); }},
        {"Ctrl+Q", false,
         [](MainDialog& window) { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); }},
        {"Quit in the tray menu", true,
         [](MainDialog& window) { window.Tray()->QuitAction()->trigger(); }},
        {"Quit in the tray menu beside the open window", false,
         [](MainDialog& window) { window.Tray()->QuitAction()->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        test::SimDir sim;
        sim.SimOptions(c.options);
        window_.reset();
        MainDialog& window = Window();
        window.SetTrayAvailable([] { return true; });
        test::ModalScript script;
        script
            .Then(
                "window up", [&] { return window.isVisible(); },
                [&] {
                    window.ShowPage(2);
                    window.Session().LaunchServer();
                })
            .Then(
                "server up",
                [&] { return test::SimDir::SimPid(window.Session().CollectedOutput()) > 0; },
                [&] {
                    if (c.fromTray) {
                        window.showMinimized();
                    }
                })
            .Then(
                "ready to close",
                [&] {
                    const bool fromTrayMenu =
                        std::string_view(c.how).find("Quit") != std::string_view::npos;
                    return (!c.fromTray || (!window.isVisible() && window.MinimizedToTray())) &&
                           (!fromTrayMenu || window.Tray() != nullptr);
                },
                [&] {
                    log_.clear();
                    c.close(window);
                });
        script.Start(20000, [&] { window.EndDialog(-1); });
        EXPECT_EQ(window.DoModal(), kIdCancel);
        EXPECT_TRUE(script.Done()) << "the modal run ended while waiting at: " << script.Waiting();
        EXPECT_FALSE(script.TimedOut());
        EXPECT_THAT(log_, ElementsAre("hidden 2"));
        EXPECT_EQ(sim.Received(), "quit\n");
        EXPECT_FALSE(window.Session().IsRunning());
        EXPECT_FALSE(window.isVisible());
        window_.reset();
    }
}

// A terminating signal that comes while a dialog is open over the window (as at a logout):
// the dialog is answered as Escape answers it, its run ends, and only then does the closing
// sequence run, so nothing after the dialog goes on once the window has closed.
TEST_F(MainDialogTest, ATerminatingSignalAnswersADialogOverTheWindowThenCloses) {
    test::SimDir sim;
    sim.SimOptions("");
    MainDialog& window = Window();
    TerminationSignals terminations;
    ASSERT_TRUE(terminations.Installed());
    QObject::connect(&terminations, &TerminationSignals::Received, &window,
                     &MainDialog::CloseOnSignal);
    DialogBase dialog(SendMessageDialogTemplate(), &window);
    int dialogResult = 0;
    test::ModalScript script;
    script
        .Then(
            "window up", [&] { return window.isVisible(); },
            [&] { window.Session().LaunchServer(); })
        .Then(
            "server up",
            [&] { return test::SimDir::SimPid(window.Session().CollectedOutput()) > 0; },
            [&] {
                log_.clear();
                dialogResult = dialog.DoModal();
                log_.push_back("dialog ended");
            })
        .Then(
            "dialog up", [&] { return dialog.isVisible(); }, [] { ::raise(SIGTERM); });
    script.Start(20000, [&] { window.EndDialog(-1); });
    EXPECT_EQ(window.DoModal(), kIdCancel);
    EXPECT_TRUE(script.Done()) << "the modal run ended while waiting at: " << script.Waiting();
    EXPECT_EQ(dialogResult, kIdCancel);
    EXPECT_THAT(log_, ElementsAre("dialog ended", "hidden 0"));
    EXPECT_EQ(sim.Received(), "quit\n");
    EXPECT_FALSE(window.Session().IsRunning());
}

// Stop with a server that ignores "quit", Escape out of the stopping dialog: the main window has
// the keyboard again, and the next close is taken, showing the stopping dialog once more.
TEST_F(MainDialogTest, AfterEscapingTheStoppingDialogTheNextCloseIsTaken) {
    test::SimDir sim;
    sim.SimOptions("ignore_quit=1\n");
    MainDialog& window = Window();
    const auto stoppingShown = [&] {
        return window.Ui().Dialog() != nullptr && window.Ui().Dialog()->isVisible();
    };
    pid_t pid = -1;
    bool activeAfterEscape = false;
    int stoppingRuns = 0;
    test::ModalScript script;
    script
        .Then(
            "window up", [&] { return window.isActiveWindow(); },
            [&] { window.Session().LaunchServer(); })
        .Then(
            "server up",
            [&] { return (pid = test::SimDir::SimPid(window.Session().CollectedOutput())) > 0; },
            // As Stop does; the steps below run inside the stopping dialog's loop.
            [&] { window.Session().QuitServer(); })
        .Then("stopping dialog up", stoppingShown,
              [&] {
                  ++stoppingRuns;
                  QTest::keyClick(window.Ui().Dialog(), Qt::Key_Escape);
              })
        .Then(
            "stopping dialog gone", [&] { return !stoppingShown(); },
            [&] {
                activeAfterEscape = test::WaitForActive(window);
                window.windowHandle()->close();
            })
        .Then("stopping dialog up again", stoppingShown, [&] {
            ++stoppingRuns;
            QTest::keyClick(window.Ui().Dialog(), Qt::Key_Escape);
        });
    // A stuck step may sit inside the stopping dialog's loop, which has to end first.
    script.Start(20000, [&] {
        if (window.Ui().Dialog() != nullptr) {
            window.Ui().Dialog()->EndDialog(-1);
        }
        window.EndDialog(-1);
    });

    EXPECT_EQ(window.DoModal(), kIdCancel);
    EXPECT_TRUE(script.Done()) << "the modal run ended while waiting at: " << script.Waiting();
    EXPECT_TRUE(activeAfterEscape);
    EXPECT_EQ(stoppingRuns, 2);
    EXPECT_EQ(sim.Received(), "quit\nquit\n");
    // Escape left the server running; the end of the window ends it the hard way.
    EXPECT_TRUE(window.Session().IsRunning());
    window_.reset();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::ProcessGone(pid));
}

TEST_F(MainDialogTest, WithoutATrayTheWindowMinimizesAndStaysReachable) {
    Window().SetTrayAvailable([] { return false; });
    ASSERT_TRUE(test::ShowActive(Window()));
    Window().showMinimized();
    test::RunEventsFor(milliseconds(100));
    EXPECT_TRUE(Window().isMinimized());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().MinimizedToTray());
    EXPECT_EQ(Window().Tray(), nullptr);
    Window().showNormal();
    EXPECT_FALSE(Window().isMinimized());
}

TEST(MainDialogTrayTest, TheTrayTipCountsTheClientsOfTheLatestAnswerWhileTheServerRuns) {
    test::SimDir sim;
    sim.SimOptions("silent=1\nclients=25\n");
    // The real pages say what they miss (no eserver in this folder) in boxes nobody answers here.
    RecordingPresenter boxes;
    ServerExePath serverExe(test::SimDir::SimPath());
    MainDialog window(serverExe);
    window.SetTrayAvailable([] { return true; });
    window.Create();
    window.Session().LaunchServer();
    window.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tray() != nullptr; }, 5000));
    window.ShowPage(2);
    auto* clients = static_cast<DialogBase*>(window.Page(2));
    clients->ItemAs<QAbstractButton>(clients_page::kIdRefresh)->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.Tray()->Tip().find(", 25 clients") != std::string::npos; }, 15000))
        << window.Tray()->Tip();
    EXPECT_THAT(window.Tray()->Tip(), StartsWith("Tolvar Control: running since "));
}

// At the first show the keyboard is in the page's first field, and Tab goes on through the page.
TEST(MainDialogFocusTest, TheFirstFocusIsOnThePagesFirstField) {
    test::SimDir sim;
    RecordingPresenter boxes;
    ServerExePath serverExe(test::SimDir::SimPath());
    MainDialog window(serverExe);
    window.Create();
    ASSERT_TRUE(test::ShowActive(window));
    PageBase* page = window.CurrentPage();
    ASSERT_NE(page, nullptr);
    QWidget* first = page->Item(server_page::kIdName);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 5000))
        << (QApplication::focusWidget() != nullptr
                ? QApplication::focusWidget()->objectName().toStdString()
                : std::string("no focus"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
}

// The keys work with the focus anywhere in the page shown: the focus is put into a control of the
// page before each key.
TEST_F(MainDialogTest, TheKeysSwitchPagesAndRefreshTheMonitoringPageInView) {
    ASSERT_TRUE(test::ShowActive(Window()));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = Window().CurrentPage() != nullptr
                              ? Window().CurrentPage()->nextInFocusChain()
                              : static_cast<QWidget*>(&Window());
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    };
    const auto shownPage = [&] {
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            if (Window().CurrentPage() == Window().Page(i)) {
                return i;
            }
        }
        return -1;
    };
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;  // shown afterwards
    };
    const Step steps[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_7, Qt::AltModifier, 6},
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 6},
        {Qt::Key_1, Qt::AltModifier, 0},
        {Qt::Key_5, Qt::AltModifier, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        press(step.key, step.modifiers);
        EXPECT_EQ(shownPage(), step.page);
        EXPECT_TRUE(Window().Page(step.page)->isVisible());
    }

    // F5 clicks the Refresh of the monitoring page in view, and nothing on the other pages.
    std::vector<int> clicks(MainDialog::kPageCount, 0);
    for (int index : {2, 3, 4}) {
        auto* refresh =
            qobject_cast<QAbstractButton*>(Window().Page(index)->Item(clients_page::kIdRefresh));
        ASSERT_NE(refresh, nullptr) << index;
        QObject::connect(refresh, &QAbstractButton::clicked,
                         [&clicks, index] { ++clicks[static_cast<std::size_t>(index)]; });
    }
    for (int index = 0; index < MainDialog::kPageCount; ++index) {
        Window().ShowPage(index);
        press(Qt::Key_F5, Qt::NoModifier);
    }
    EXPECT_THAT(clicks, ElementsAre(0, 0, 1, 1, 1, 0, 0));
    // While an answer is awaited the button is disabled, and F5 waits as the mouse must.
    Window().ShowPage(2);
    Window().Page(2)->EnableItem(clients_page::kIdRefresh, false);
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(clicks[2], 1);

    const QString help = Window().Bar()->toolTip();
    for (const char* key : {"Ctrl+PgDown", "Ctrl+PgUp", "Alt+1", "Alt+7", "F5", "Ctrl+Q"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(key))) << key;
    }
    EXPECT_TRUE(Window().isVisible()) << "no key closed the window";
}

// What a second start of the program asks for: the window shown, out of the tray too, raised and
// active.
TEST_F(MainDialogTest, BringToFrontShowsAndActivatesTheWindowFromBehindAndFromTheTray) {
    Window().SetTrayAvailable([] { return true; });
    ASSERT_TRUE(test::ShowActive(Window()));
    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(test::ShowActive(other));
    ASSERT_FALSE(Window().isActiveWindow());

    Window().BringToFront();
    EXPECT_TRUE(test::WaitForActive(Window()));

    Window().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }, 5000));
    ASSERT_TRUE(Window().MinimizedToTray());
    ASSERT_TRUE(test::ShowActive(other));
    Window().BringToFront();
    EXPECT_TRUE(test::WaitForActive(Window()));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().isMinimized());
    EXPECT_FALSE(Window().MinimizedToTray());
    EXPECT_EQ(Window().Tray(), nullptr);
}

}  // namespace
}  // namespace tolvar
