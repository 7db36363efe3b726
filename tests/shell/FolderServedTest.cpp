// The window on a folder whose lock another program holds, in the main window against the
// stand-in server: a folder served by the service is said when the window opens and at every
// Start, which starts nothing, and the box opens the service's web panel; the window holds the
// folder itself only while its eserver runs. The service is a helper program of the test's, and
// once the real tolvard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "QuietPages.h"
#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/FolderOwnerChild.h"
#include "fixtures/WidgetTestSupport.h"
#include "install/StartedProgram.h"
#include "platform/RecordingPresenter.h"
#include "platform/TargetOpener.h"
#include "shell/MainDialog.h"
#include "shell/ServerPage.h"
#include "shell/resources/ServerPageIds.h"
#include "system/FolderOwnerLock.h"

namespace tolvar {
namespace {

using namespace server_page;
using test::FolderOwnerChild;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr char kPanel[] = "http://127.0.0.1:8642/";

class FolderServedTest : public ::testing::Test {
  protected:
    FolderServedTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
        sim_.SimOptions("");
        previousOpener_ = TargetOpener::InstallDesktopOpener([this](const std::string& target) {
            opened_.push_back(target);
            return true;
        });
    }
    ~FolderServedTest() override {
        window_.reset();
        TargetOpener::InstallDesktopOpener(previousOpener_);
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
    // Whether eserver was ever launched in this window.
    bool SimStarted() { return Window().Session().State().run != 0; }
    std::string Served(pid_t pid) const {
        return "This folder is served by the Tolvar-Control service (tolvard, process " +
               std::to_string(pid) +
               "). eserver is not started here while the service runs; its web panel shows and "
               "controls the server.";
    }

    static constexpr char kSim[] = "eserver-sim";

    test::SimDir sim_;
    RecordingPresenter boxes_;
    std::vector<std::string> opened_;
    TargetOpener::DesktopOpener previousOpener_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
};

TEST_F(FolderServedTest, AServedFolderIsSaidAtTheWindowsStartAndEveryStartStartsNothing) {
    FolderOwnerChild service(sim_.Dir().Path(), "tolvard", kPanel);
    ASSERT_EQ(service.Answer(), "taken");

    // Said once when the window opens; the first button opens the panel.
    Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Boxes().empty(); }, 15000));
    test::RunQueuedEvents();
    std::vector<MessageBoxRequest> boxes = boxes_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Served(service.Pid()));
    EXPECT_EQ(boxes[0].buttons, BoxButtons::kOkCancel);
    EXPECT_EQ(boxes[0].okText, "Open web panel");
    EXPECT_EQ(boxes[0].cancelText, "Close");
    EXPECT_THAT(opened_, ElementsAre(kPanel));

    // Each Start is refused alike, and Close opens nothing.
    boxes_.Clear();
    boxes_.SetAnswer(kIdCancel);
    for (int i = 0; i < 2; ++i) {
        Click(kIdStart);
    }
    EXPECT_THAT(boxes_.Texts(), ElementsAre(Served(service.Pid()), Served(service.Pid())));
    EXPECT_THAT(opened_, ElementsAre(kPanel));
    EXPECT_FALSE(Window().Session().IsRunning());
    EXPECT_TRUE(Page().IsItemEnabled(kIdStart));
    EXPECT_FALSE(Page().IsItemEnabled(kIdStop));
    EXPECT_FALSE(SimStarted());

    // The service has gone (killed: the kernel freed the lock): the next Start runs eserver,
    // and the window holds the folder while it runs.
    service.Kill();
    boxes_.Clear();
    Click(kIdStart);
    EXPECT_TRUE(Window().Session().IsRunning());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_EQ(test::ReadFile(sim_.Dir().File("tolvar.lock")),
              "pid " + std::to_string(getpid()) + "\nprogram tolvar\n");
    FolderOwnerChild second(sim_.Dir().Path(), "tolvard", kPanel);
    EXPECT_EQ(second.Answer(), "held " + std::to_string(getpid()));

    Click(kIdStop);
    EXPECT_FALSE(Window().Session().IsRunning());
    FolderOwnerChild after(sim_.Dir().Path(), "tolvard", kPanel);
    EXPECT_EQ(after.Answer(), "taken") << "given up once eserver has ended";
}

TEST_F(FolderServedTest, AStartAtOnceOnAServedFolderSaysItOnce) {
    FolderOwnerChild service(sim_.Dir().Path(), "tolvard", kPanel);
    ASSERT_EQ(service.Answer(), "taken");
    boxes_.SetAnswer(kIdCancel);
    // As the program's --start does: queued before the window is made.
    window_ = std::make_unique<MainDialog>(
        serverExe_, test::WithQuietPages(0, [](const PageContext& context, QWidget* parent) {
            return new ServerPage(context, parent);
        }));
    QTimer::singleShot(0, window_.get(), [this] { window_->StartServer(); });
    window_->Create();
    ASSERT_TRUE(test::ShowActive(*window_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Boxes().empty(); }, 15000));
    test::RunQueuedEvents();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(Served(service.Pid())));
    EXPECT_FALSE(SimStarted());
}

TEST_F(FolderServedTest, AServerThatEndsByItselfGivesTheFolderUpAndItsRestartIsRefused) {
    test::WriteFile(sim_.Dir().File("tolvar.ini"), test::ReadFile(sim_.Dir().File("tolvar.ini")) +
                                                       "[Control]\nautoRestart=true\n");
    ServerPage& page = Page();
    page.Runner().SetRestartLimits({std::chrono::milliseconds(50), std::chrono::milliseconds(200),
                                    std::chrono::minutes(10), 1});
    Click(kIdStart);
    ASSERT_TRUE(Window().Session().IsRunning());
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "a free folder says nothing at the window's start";
    std::string output;
    pid_t pid = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output = Window().Session().CollectedOutput();
            pid = test::SimDir::SimPid(output);
            return pid > 0;
        },
        15000));

    // The service is started on the folder while the window waits to restart eserver.
    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Runner().RestartPending(); }, 15000));
    FolderOwnerChild service(sim_.Dir().Path(), "tolvard", "");
    ASSERT_EQ(service.Answer(), "taken");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Boxes().empty(); }, 15000));
    test::RunQueuedEvents();
    std::vector<MessageBoxRequest> boxes = boxes_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Served(service.Pid()));
    EXPECT_EQ(boxes[0].buttons, BoxButtons::kOk) << "no panel named, none offered";
    EXPECT_EQ(boxes[0].okText, "Close");
    EXPECT_THAT(opened_, IsEmpty());
    EXPECT_FALSE(Window().Session().IsRunning());
    EXPECT_FALSE(page.Runner().RestartPending());
}

TEST_F(FolderServedTest, ALockThatCannotBeTakenStartsNothingAndSaysWhy) {
    ASSERT_EQ(::symlink("/tmp/elsewhere", sim_.Dir().File("tolvar.lock").c_str()), 0);
    Window();
    test::RunQueuedEvents();
    EXPECT_THAT(boxes_.Texts(), IsEmpty()) << "nobody serves it";
    Click(kIdStart);
    EXPECT_THAT(
        boxes_.Texts(),
        ElementsAre("eserver is not started: the lock of this folder could not be taken (" +
                    sim_.Dir().File("tolvar.lock") + ": is a symbolic link, not our lock file)."));
    EXPECT_FALSE(Window().Session().IsRunning());
    EXPECT_FALSE(SimStarted());
}

TEST_F(FolderServedTest, TheRealServiceOnTheFolderKeepsTheWindowFromStartingUntilItStops) {
    test::WriteFile(sim_.Dir().File("tolvar.ini"), test::ReadFile(sim_.Dir().File("tolvar.ini")) +
                                                       "[Control]\nserverExe=eserver-sim\n");
    test::TempDir home;
    test::StartedProgram::Options options;
    options.environment = {"DISPLAY=",
                           "WAYLAND_DISPLAY=",
                           "QT_QPA_PLATFORM=",
                           "NOTIFY_SOCKET=",
                           "HOME=" + home.Path(),
                           "LANG=C.UTF-8",
                           "XDG_CONFIG_HOME=" + home.Path(),
                           "XDG_RUNTIME_DIR=" + home.Path(),
                           "TOLVARD_LISTEN=off"};
    options.directory = home.Path();
    test::StartedProgram service({test::BinDir() + "/tolvard", sim_.Dir().Path()}, options);
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(service.WaitFor(
        [&] {
            const auto holder = FolderOwnerLock::Probe(sim_.Dir().Path());
            return service.Ended() || (holder && holder->program == "tolvard");
        },
        std::chrono::seconds(15)))
        << service.Output();
    ASSERT_FALSE(service.Ended()) << service.Output();

    Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Boxes().empty(); }, 15000));
    Click(kIdStart);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(Served(service.Pid()), Served(service.Pid())));
    EXPECT_FALSE(SimStarted());

    service.Signal(SIGTERM);
    ASSERT_EQ(service.WaitForExit(std::chrono::seconds(30)), 0) << service.Output();
    boxes_.Clear();
    Click(kIdStart);
    EXPECT_TRUE(Window().Session().IsRunning());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tolvar
