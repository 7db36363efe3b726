// The Server page in the main window against the stand-in server: the settings eserver reads at
// its start, the log clearing, Start, Stop, Exit, Update, the executable list and the messages.
// The owners behind the buttons are tested on their own in tests/control; here the page wires
// them to its controls, its boxes and the window.
#include "shell/ServerPage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QuietPages.h"
#include "ShellFixture.h"
#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"
#include "shell/StoppingDialog.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using test::IniValue;

using namespace server_page;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ServerPageTest : public ::testing::Test {
  protected:
    ServerPageTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
        sim_.SimOptions("");
    }

    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(
                serverExe_,
                test::WithQuietPages(0, [](const PageContext& context, QWidget* parent) {
                    return new ServerPage(context, parent);
                }));
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
        }
        return *window_;
    }
    ServerPage& Page() { return *static_cast<ServerPage*>(Window().Page(0)); }
    void Click(int id) { QTest::mouseClick(Page().ItemAs<QAbstractButton>(id), Qt::LeftButton); }
    // Start, Stop and Update enabled?
    std::array<bool, 3> Buttons() {
        return {Page().IsItemEnabled(kIdStart), Page().IsItemEnabled(kIdStop),
                Page().IsItemEnabled(kIdUpdate)};
    }
    // Waits until the stand-in has reported what it read and is ready for commands.
    std::string StartReport() {
        std::string output;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                output = Window().Session().CollectedOutput();
                return output.find(" ready\n") != std::string::npos;
            },
            15000));
        return output;
    }
    // Sets `seen` once the stopping dialog has been up, looking every few milliseconds.
    void WatchStoppingDialog(bool& seen) {
        watcher_.setInterval(10);
        QObject::connect(&watcher_, &QTimer::timeout, &watcher_, [this, &seen] {
            StoppingDialog* dialog = Window().Ui().Dialog();
            seen = seen || (dialog != nullptr && dialog->isVisible());
        });
        watcher_.start();
    }

    static constexpr char kSim[] = "eserver-sim";
    static constexpr std::array<bool, 3> kIdle = {true, false, false};
    static constexpr std::array<bool, 3> kStarted = {false, true, true};

    test::SimDir sim_;
    RecordingPresenter boxes_;
    QTimer watcher_;
    ServerExePath serverExe_{kSim};
    // Last, so it goes first: the session ends the stand-in before the directory goes.
    std::unique_ptr<MainDialog> window_;
};

TEST_F(ServerPageTest, StartWritesThePageValuesBeforeTheServerReadsThemAndStopSendsQuit) {
    sim_.SimOptions("quit_delay_ms=400\n");
    ServerPage& page = Page();
    EXPECT_EQ(Buttons(), kIdle);
    page.SetItemText(kIdName, "Test Node");
    page.SetItemText(kIdDescription, "a test");
    page.SetChecked(kIdPublic, false);
    page.SetItemText(kIdLocalIp, "192.0.2.10");
    page.SetItemText(kIdPort, "4242");
    page.SetItemText(kIdSeedAddress, "192.0.2.7");
    page.SetItemText(kIdSeedPort, "4662");
    page.SetItemText(kIdMaxClients, "77");
    page.SetItemText(kIdWelcome, "Hello\r\n\r\nWorld\r\n");

    Click(kIdStart);
    EXPECT_EQ(Buttons(), kStarted);
    EXPECT_TRUE(Window().Session().IsRunning());
    const std::string report = StartReport();
    for (const char* line :
         {"config: ini=found\n", "config: name=Test Node\n", "config: desc=a test\n",
          "config: port=4242\n", "config: maxClients=77\n", "config: thisIP=192.0.2.10\n",
          "config: seedIP=192.0.2.7\n", "config: seedPort=4662\n", "config: public=false\n",
          "config: welcome.0=Hello\n", "config: welcome.1=World\n", "config: welcomeLines=2\n"}) {
        EXPECT_THAT(report, HasSubstr(line));
    }
    EXPECT_EQ(IniValue("Control", "serverExe"), kSim);
    EXPECT_FALSE(Page().Watcher().Armed());

    bool dialogSeen = false;
    WatchStoppingDialog(dialogSeen);
    Click(kIdStop);
    watcher_.stop();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(sim_.Received(), "quit\n");
    EXPECT_FALSE(Window().Session().IsRunning());
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(ServerPageTest, StartDeletesTheLogOnlyWhenClearIsExactlyTrue) {
    for (const char* clear : {"true", "True", "false"}) {
        SCOPED_TRACE(clear);
        window_.reset();
        sim_.SimOptions("silent=1\n[Control]\nclear=" + std::string(clear) + "\n");
        test::WriteFile("log", "yesterday\n");
        Window();
        Click(kIdStart);
        EXPECT_EQ(Buttons(), kStarted);
        EXPECT_EQ(test::FileExists("log"), std::string(clear) != "true");
        // The page's save leaves the key it does not own alone.
        EXPECT_EQ(IniValue("Control", "clear"), clear);
    }
}

TEST_F(ServerPageTest, AnEmptyNumberBoxStopsTheTakeOverAndTheSaveKeepsTheEarlierValues) {
    ServerPage& page = Page();
    page.SetItemText(kIdDescription, "changed before");  // before the port: taken
    page.SetItemText(kIdPort, "");
    page.SetItemText(kIdMaxClients, "99");  // after it: not taken
    page.SetItemText(kIdName, "changed after");

    Window().ShowPage(1);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("Please enter an integer."));
    EXPECT_EQ(IniValue("server", "desc"), "changed before");
    EXPECT_EQ(IniValue("server", "port"), "4661");
    EXPECT_EQ(IniValue("server", "maxClients"), "200");
    EXPECT_EQ(IniValue("server", "name"), "Your server");
    EXPECT_EQ(page.Settings().maxClients, 200);
}

TEST_F(ServerPageTest, UpdateSendsTheLimitOfItsBoxAndConfirmsInTheProgramsBox) {
    Click(kIdStart);
    StartReport();
    Page().SetItemText(kIdMaxClients, "321");
    Click(kIdUpdate);
    // The handler returned at once: the window keeps running its events while Update waits.
    EXPECT_TRUE(Page().LimitUpdate().Pending());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Texts().empty(); }, 15000));
    EXPECT_THAT(boxes_.Texts(), ElementsAre("updated maxClients"));
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kApplication);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim_.Received().empty(); }, 15000));
    EXPECT_EQ(sim_.Received(), "maxClients=321\n");
}

TEST_F(ServerPageTest, UpdateWithoutARunningServerRefusesAndSendsNothing) {
    // The server ends by itself. The click comes before the window has heard of the end (no
    // events run while waiting here), so the page still offers Update.
    sim_.SimOptions("exit_after_ms=100\n");
    Click(kIdStart);
    for (int i = 0; i < 3000 && Window().Session().IsRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(Window().Session().IsRunning());
    EXPECT_EQ(Buttons(), kStarted);

    Click(kIdUpdate);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("eServer is not running"));
    EXPECT_FALSE(Page().LimitUpdate().Pending());
    test::RunEventsFor(std::chrono::milliseconds(700));
    EXPECT_THAT(boxes_.Texts(), ElementsAre("eServer is not running"));
    EXPECT_EQ(sim_.Received(), "");
    // Once it has heard, the page has switched to stopped by itself.
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_TRUE(Page().IsItemShown(kIdEndedBar));
    EXPECT_EQ(Window().Ui().Dialog(), nullptr);
}

TEST_F(ServerPageTest, TheExecutableListIsSortedAndSelectsTheConfiguredName) {
    for (const char* name : {"eserver-test.exe", "eserver-16.41.i686-win32.exe"}) {
        test::WriteFile(name, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(name, 0755), 0);
    }
    test::WriteFile("eserver-readme.txt", "not a program\n");
    const std::vector<std::string> listed = {"eserver-16.41.i686-win32.exe", kSim,
                                             "eserver-test.exe"};
    auto shown = [this] {
        std::vector<std::string> items;
        for (int i = 0; i < Page().ListCount(kIdExecutables); ++i) {
            items.push_back(Page().ListItem(kIdExecutables, i));
        }
        return items;
    };

    serverExe_.Set("eserver-test.exe");
    Window();
    EXPECT_EQ(shown(), listed);
    EXPECT_EQ(Page().ListSelection(kIdExecutables), 2);

    // A name that matches no file: the first is selected, the program keeps its name until the
    // operator picks one.
    window_.reset();
    serverExe_.Set("eserver-gone.exe");
    Window();
    EXPECT_EQ(shown(), listed);
    EXPECT_EQ(Page().ListSelection(kIdExecutables), 0);
    EXPECT_EQ(serverExe_.Get(), "eserver-gone.exe");
    EXPECT_EQ(IniValue("Control", "serverExe"), "eserver-gone.exe");

    auto* list = Page().ItemAs<QListWidget>(kIdExecutables);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Page().ListSelection(kIdExecutables), 1);
    EXPECT_EQ(serverExe_.Get(), kSim);
    Window().ShowPage(1);
    EXPECT_EQ(IniValue("Control", "serverExe"), kSim);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(ServerPageTest, WithoutAnyEserverThePageSaysSo) {
    ASSERT_EQ(::unlink(kSim), 0);
    Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Boxes().empty(); }, 5000));
    test::RunQueuedEvents();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    const MessageBoxRequest box = boxes_.Boxes().at(0);
    EXPECT_EQ(box.text, "no eserver found in current directory");
    EXPECT_EQ(box.kind, BoxKind::kPage);
    EXPECT_EQ(box.owner.data(), &Page());
    EXPECT_EQ(box.icon, BoxIcon::kNone);
    EXPECT_EQ(Page().ListCount(kIdExecutables), 0);
    EXPECT_EQ(serverExe_.Get(), kSim);
}

TEST_F(ServerPageTest, StartWhenTheExecutableHasGoneWarnsAndEndsTheProgram) {
    Window();
    ASSERT_EQ(::unlink(kSim), 0);
    Page().SetItemText(kIdName, "last words");
    Click(kIdStart);

    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().at(0).text,
              "eserver must be in the same directory!\nTolvar Controll will exit now");
    EXPECT_EQ(boxes_.Boxes().at(0).icon, BoxIcon::kWarning);
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kApplication);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), kIdCancel);
    EXPECT_FALSE(Window().Session().IsRunning());
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_EQ(IniValue("server", "name"), "last words");
}

TEST_F(ServerPageTest, ExitWhileTheServerRunsSavesStopsItAndEndsTheProgram) {
    sim_.SimOptions("quit_delay_ms=400\n");
    Click(kIdStart);
    const pid_t pid = test::SimDir::SimPid(StartReport());
    ASSERT_GT(pid, 0);
    Page().SetItemText(kIdName, "changed while running");

    bool dialogSeen = false;
    WatchStoppingDialog(dialogSeen);
    Click(kIdExit);
    watcher_.stop();

    EXPECT_EQ(IniValue("server", "name"), "changed while running");
    EXPECT_EQ(sim_.Received(), "quit\n");
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), kIdCancel);
    EXPECT_FALSE(Window().Session().IsRunning());
    window_.reset();
    EXPECT_TRUE(test::ProcessGone(pid));
}

TEST_F(ServerPageTest, StayConnectedSwitchesTheAddressControlsAndArmsTheWatchAtStart) {
    sim_.SimOptions(
        "silent=1\n[server]\nname=Loaded\nthisIP=192.0.2.44\nwelcome[0]=One\nwelcome[1]=Two\n"
        "[Control]\nstay=1\ndetectionHost=none\n");
    ServerPage& page = Page();
    EXPECT_EQ(page.ItemText(kIdName), "Loaded");
    EXPECT_EQ(page.ItemText(kIdLocalIp), "192.0.2.44");
    EXPECT_EQ(page.ItemText(kIdWelcome), "One\r\nTwo\r\n");
    EXPECT_TRUE(page.IsChecked(kIdStayConnected));
    EXPECT_FALSE(page.IsItemEnabled(kIdLocalIp));
    EXPECT_FALSE(page.IsItemEnabled(kIdDetect));
    EXPECT_TRUE(page.IsItemEnabled(kIdDialUp));

    Click(kIdStart);
    EXPECT_TRUE(page.Watcher().Armed());
    // Clearing the box alone leaves the watch running.
    Click(kIdStayConnected);
    EXPECT_TRUE(page.IsItemEnabled(kIdLocalIp));
    EXPECT_TRUE(page.IsItemEnabled(kIdDetect));
    EXPECT_FALSE(page.IsItemEnabled(kIdDialUp));
    EXPECT_TRUE(page.Watcher().Armed());
    Click(kIdStop);
    EXPECT_FALSE(page.Watcher().Armed());
    // Every load of Stay connected detected at once, and found no route to a host that is none.
    EXPECT_THAT(boxes_.Texts(),
                ::testing::AllOf(::testing::Not(IsEmpty()),
                                 ::testing::Each(std::string("No public IP detected!"))));
}

TEST_F(ServerPageTest, AnUnreadableSettingsFileIsToldOnceAndLeftAlone) {
    std::filesystem::remove("tolvar.ini");
    std::filesystem::create_directory("tolvar.ini");
    Window();
    Window().ShowPage(1);
    Window().ShowPage(0);
    Window().ShowPage(2);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().at(0).text,
              "tolvar.ini cannot be read, so the settings were not saved. Check the file's "
              "permissions.");
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kPage);
    EXPECT_TRUE(std::filesystem::is_empty("tolvar.ini"));
    std::filesystem::remove("tolvar.ini");
}

TEST_F(ServerPageTest, AFailedSaveIsToldOnceWhileItLastsAndAgainWhenItReturns) {
    // The settings live behind a link into a folder that is not there.
    std::filesystem::remove("tolvar.ini");
    ASSERT_EQ(::symlink("gone/tolvar.ini", "tolvar.ini"), 0);
    const std::string text =
        "Unable to save the settings to tolvar.ini: its folder does not exist.";
    Window();
    Window().ShowPage(1);
    Window().ShowPage(2);
    Window().ShowPage(0);
    ASSERT_THAT(boxes_.Texts(), ElementsAre(text));
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kPage);
    EXPECT_EQ(boxes_.Boxes().at(0).owner.data(), &Page());

    std::filesystem::create_directory("gone");
    Page().SetItemText(kIdName, "Behind the link");
    Window().ShowPage(1);
    EXPECT_TRUE(std::filesystem::is_symlink("tolvar.ini"));
    EXPECT_EQ(IniValue("server", "name"), "Behind the link");
    std::filesystem::remove_all("gone");
    Window().ShowPage(2);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(text, text));
}

TEST_F(ServerPageTest, RefusedValuesAreToldByTheirFieldsAndTheFileKeepsTheOldOnes) {
    using namespace std::string_literals;
    sim_.SimOptions("[server]\nname=Old name\ndesc=Old description\n");
    ServerPage& page = Page();
    page.SetItemText(kIdName, "New\0name"s);
    page.SetItemText(kIdDescription, "New description");
    page.SetItemText(kIdWelcome, "Hello\r\nthe\0re\r\n"s);
    Window().ShowPage(1);
    // The hidden page saves at every switch; the same refusal is not told again.
    Window().ShowPage(2);
    EXPECT_THAT(boxes_.Texts(),
                ElementsAre("These values hold a line break or a NUL character and were not "
                            "saved to tolvar.ini: Server's name, Welcome message."));
    EXPECT_EQ(IniValue("server", "name"), "Old name");
    EXPECT_EQ(IniValue("server", "desc"), "New description");
    EXPECT_EQ(IniValue("server", "welcome[0]"), "Hello");
    EXPECT_EQ(IniValue("server", "welcome[1]"), "<missing>");

    Window().ShowPage(0);
    EXPECT_EQ(page.ItemText(kIdName), "Old name");
    Window().ShowPage(1);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
}

TEST_F(ServerPageTest, AServerThatEndsByItselfSwitchesThePageToStoppedAndSaysHow) {
    ServerPage& page = Page();
    Click(kIdStart);
    ASSERT_EQ(Buttons(), kStarted);
    const pid_t pid = test::SimDir::SimPid(StartReport());
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(page.IsItemShown(kIdEndedBar));

    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.IsItemShown(kIdEndedBar); }, 15000));
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_EQ(page.ItemText(kIdEndedBar), "eserver ended by itself (signal SIGKILL).");
    EXPECT_TRUE(page.IsItemShown(kIdShowConsole));
    Click(kIdShowConsole);
    EXPECT_EQ(Window().CurrentPage(), Window().Page(MainDialog::kConsolePage));

    // A new start takes the bar away; a Stop asked for the end, so no bar comes.
    Window().ShowPage(0);
    Click(kIdStart);
    EXPECT_FALSE(page.IsItemShown(kIdEndedBar));
    ASSERT_EQ(Buttons(), kStarted);
    Click(kIdStop);
    test::RunQueuedEvents();
    EXPECT_FALSE(page.IsItemShown(kIdEndedBar));
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(ServerPageTest, WithAutomaticRestartThePageShowsTheRestartAndTheGivingUp) {
    test::WriteFile(sim_.Dir().File("tolvar.ini"), test::ReadFile(sim_.Dir().File("tolvar.ini")) +
                                                       "[Control]\nautoRestart=true\n");
    ServerPage& page = Page();
    // The stand-in names its process number in a log line at every start.
    const auto lastPid = [&] {
        pid_t pid = -1;
        for (const OutputLog::Line& line : Window().Session().Log().LinesAfter(0)) {
            const pid_t found = test::SimDir::SimPid(line.text + "\n");
            pid = found > 0 ? found : pid;
        }
        return pid;
    };
    page.Runner().SetRestartLimits({std::chrono::milliseconds(50), std::chrono::milliseconds(200),
                                    std::chrono::minutes(10), 1});
    Click(kIdStart);
    StartReport();
    const pid_t first = lastPid();
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Runner().RestartPending(); }, 15000));
    EXPECT_EQ(page.ItemText(kIdEndedBar),
              "eserver ended by itself (signal SIGKILL). Restarting in 1 s.");
    EXPECT_TRUE(page.IsItemShown(kIdEndedBar));
    EXPECT_EQ(Buttons(), kIdle);
    pid_t pid = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pid = lastPid();
            return pid > 0 && pid != first && Window().Session().IsRunning();
        },
        15000));
    EXPECT_EQ(Buttons(), kStarted);
    EXPECT_FALSE(page.IsItemShown(kIdEndedBar));

    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Texts().empty(); }, 15000));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().at(0).text, ServerRunner::kRestartGivenUpMessage);
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kPage);
    EXPECT_EQ(boxes_.Boxes().at(0).owner.data(), &page);
    EXPECT_EQ(page.ItemText(kIdEndedBar), "eserver ended by itself (signal SIGKILL).");
    EXPECT_EQ(Buttons(), kIdle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::ProcessGone(pid); }, 15000)) << pid;
}

}  // namespace
}  // namespace tolvar
