// The notification-area icon on a real desktop: openbox with a system tray (trayer) and a
// notification daemon (dunst) on a virtual display and a session bus of the test's own. What the
// daemon received is read back from it; the window's place from the window manager's frame.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/ServerExePath.h"
#include "fixtures/TestDesktop.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/DesktopNotifier.h"
#include "platform/RecordingPresenter.h"
#include "platform/SystemTray.h"
#include "shell/MainDialog.h"
#include "shell/ServerPage.h"
#include "shell/ShellFixture.h"
#include "shell/WindowTray.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr int kWaitMs = 20000;
// trayer takes its time on a machine busy with other work; only a broken one needs all of it.
constexpr int kTrayWaitMs = 60000;

// The desktop, then the one application on it. Without the desktop's programs the application
// runs on the offscreen platform and every test says what is missing.
class DesktopEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        for (const std::string& program : test::TestDesktop::Missing()) {
            missing_ += (missing_.empty() ? "" : ", ") + program;
        }
        // Programs that are there but do not come up are a fault to see, not a reason to skip.
        if (missing_.empty() && !desktop_.Start(error_)) {
            broken_ = "the desktop did not start (" + error_ + ")";
        }
        qputenv("QT_QPA_PLATFORM", missing_.empty() && broken_.empty() ? "xcb" : "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        if (missing_.empty() && broken_.empty() &&
            !QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                             kTrayWaitMs)) {
            broken_ = "no system tray on the display (trayer did not come up)";
        }
    }
    void TearDown() override {
        app_.reset();
        desktop_.Stop();
    }

    static const std::string& Missing() { return missing_; }
    static const std::string& Broken() { return broken_; }
    static test::TestDesktop& Desktop() { return desktop_; }

  private:
    static inline std::string missing_;
    static inline std::string broken_;
    static inline std::string error_;
    static inline test::TestDesktop desktop_;
    int argc_ = 1;
    char name_[24] = "tolvar_tray_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

// The summaries and bodies the notification daemon holds, displayed or closed, as
// "summary: body", oldest first.
std::vector<std::string> DaemonNotifications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&](const char* method) {
        return bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.dunstproject.cmd0"), QString::fromLatin1(method)));
    };
    // Closing them all moves every shown one into the history, where they can be read.
    call("NotificationCloseAll");
    const QDBusMessage reply = call("NotificationListHistory");
    std::vector<std::string> seen;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return seen;
    }
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QVariantMap entry;
        list >> entry;
        const auto text = [&](const char* key) {
            QVariant value = entry.value(QString::fromLatin1(key));
            if (value.canConvert<QDBusVariant>()) {
                value = value.value<QDBusVariant>().variant();
            }
            return ToStdString(value.toString());
        };
        seen.push_back(text("summary") + ": " + text("body"));
    }
    list.endArray();
    // The history lists the newest first.
    return {seen.rbegin(), seen.rend()};
}

// The stand-in's process number of the latest run in the session's output; -1 before the first.
pid_t LatestPid(const std::string& output) {
    const std::size_t at = output.rfind("starting, pid ");
    return at == std::string::npos ? -1 : test::SimDir::SimPid(output.substr(at));
}

// Whether the window manager has let the window go (it no longer keeps its WM_STATE), as after a
// hide; a restore maps it anew.
bool LetGoByTheManager(WId window) {
    const std::string command = "xprop -id " + std::to_string(window) + " WM_STATE 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return false;
    }
    std::string text;
    char buffer[256];
    while (text.size() < 4096 && std::fgets(buffer, sizeof buffer, out) != nullptr) {
        text += buffer;
    }
    pclose(out);
    return text.find("not found") != std::string::npos;
}

class TrayDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(DesktopEnvironment::Broken().empty()) << DesktopEnvironment::Broken();
        // CI installs every program (scripts/setup.sh): there a missing one is a failure too.
        const char* ci = std::getenv("CI");
        if (!DesktopEnvironment::Missing().empty() && ci != nullptr && std::string(ci) == "true") {
            FAIL() << "needs " << DesktopEnvironment::Missing();
        }
        if (!DesktopEnvironment::Missing().empty()) {
            GTEST_SKIP() << "needs " << DesktopEnvironment::Missing()
                         << " (scripts/setup.sh installs openbox, trayer, dunst, dbus-x11, "
                            "x11-utils and xvfb)";
        }
        ASSERT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
    }
    void TearDown() override {
        if (window_) {
            window_->Session().QuitServer();
            window_.reset();
        }
    }

    MainDialog& Window() {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(serverExe_);
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
            // The notification service's presence comes over the bus.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return window_->TrayPresence().Notifier().ServiceRuns(); }, kWaitMs));
        }
        return *window_;
    }
    pid_t StartServer() {
        Window().StartServer();
        pid_t pid = -1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (pid = LatestPid(Window().Session().CollectedOutput())) > 0 &&
                       Window().Session().IsRunning();
            },
            kWaitMs));
        return pid;
    }
    // The icon sits in the tray once the tray has given it a place on the screen.
    bool IconInTheTray() {
        SystemTray* tray = Window().Tray();
        if (tray == nullptr || !tray->Visible()) {
            return false;
        }
        auto* icon = tray->findChild<QSystemTrayIcon*>();
        return icon != nullptr && icon->geometry().isValid() && !icon->geometry().isEmpty();
    }
    bool Told(const std::string& notification) {
        return QTest::qWaitFor(
            [&] {
                const std::vector<std::string> seen = DaemonNotifications();
                return std::find(seen.begin(), seen.end(), notification) != seen.end();
            },
            kWaitMs);
    }

    static constexpr char kSim[] = "eserver-sim";
    test::SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    std::unique_ptr<MainDialog> window_;
};

TEST_F(TrayDesktopTest,
       WhileTheServerRunsTheIconStaysBesideTheWindowAndTellsTheEndThroughTheDaemon) {
    sim_.SimOptions("");
    ASSERT_FALSE(Window().Tray()) << "no icon before eserver runs";
    const pid_t pid = StartServer();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconInTheTray(); }, kWaitMs));
    EXPECT_TRUE(Window().isVisible());
    SystemTray& tray = *Window().Tray();
    EXPECT_EQ(tray.Tip().rfind("Tolvar Control: running since ", 0), 0u) << tray.Tip();
    EXPECT_FALSE(tray.StartAction()->isEnabled());
    EXPECT_TRUE(tray.StopAction()->isEnabled());
    EXPECT_EQ(tray.RestoreAction()->text(), QStringLiteral("&Hide"));
    const QImage running = tray.findChild<QSystemTrayIcon*>()->icon().pixmap(22).toImage();

    kill(pid, SIGKILL);
    EXPECT_TRUE(Told("Tolvar-Control: eserver ended (signal SIGKILL)"))
        << testing::PrintToString(DaemonNotifications());
    EXPECT_EQ(tray.LastMessage(), "") << "the daemon, not a balloon";
    ASSERT_EQ(Window().Tray(), &tray) << "the icon stays to show the end";
    EXPECT_EQ(tray.Tip(), "Tolvar Control: ended (signal SIGKILL)");
    EXPECT_TRUE(tray.StartAction()->isEnabled());
    EXPECT_FALSE(tray.StopAction()->isEnabled());
    EXPECT_NE(tray.findChild<QSystemTrayIcon*>()->icon().pixmap(22).toImage(), running);

    // Start and Stop from the menu are the Server page's buttons.
    tray.StartAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Session().IsRunning(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Tray() != nullptr && Window().Tray()->StopAction()->isEnabled(); },
        kWaitMs));
    Window().Tray()->StopAction()->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !Window().Session().IsRunning() && Window().Tray() == nullptr; }, kWaitMs))
        << "a stopped server takes the icon away beside the open window";
    EXPECT_EQ(sim_.Received(), "quit\n");
}

TEST_F(TrayDesktopTest, ARestartThatGaveUpIsToldThroughTheDaemonBeforeItsBox) {
    sim_.SimOptions("[Control]\nautoRestart=true\n");
    auto* serverPage = dynamic_cast<ServerPage*>(Window().Page(0));
    ASSERT_NE(serverPage, nullptr);
    serverPage->Runner().SetRestartLimits({std::chrono::milliseconds(50),
                                           std::chrono::milliseconds(200), std::chrono::minutes(10),
                                           1});
    pid_t pid = StartServer();
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const pid_t now = LatestPid(Window().Session().CollectedOutput());
            return Window().Session().IsRunning() && now > 0 && now != pid;
        },
        kWaitMs));
    // The daemon takes the bus's messages in order, so what it holds when the box comes shows
    // whether the message went out first.
    std::vector<std::string> atTheBox;
    boxes_.SetOnPresent([&](const MessageBoxRequest&) { atTheBox = DaemonNotifications(); });
    pid = LatestPid(Window().Session().CollectedOutput());
    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.Texts().empty(); }, kWaitMs));
    EXPECT_EQ(boxes_.Texts().back(), ServerRunner::kRestartGivenUpMessage);
    const std::string givenUp =
        "Tolvar-Control: " + std::string(ServerRunner::kRestartGivenUpMessage);
    EXPECT_NE(std::find(atTheBox.begin(), atTheBox.end(), givenUp), atTheBox.end())
        << testing::PrintToString(atTheBox);
}

TEST_F(TrayDesktopTest, ClosingWithTheIconInTheTrayHidesTheWindowThereAndSaysSoOnce) {
    sim_.SimOptions("");
    ASSERT_GT(StartServer(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconInTheTray(); }, kWaitMs));
    const std::string saidOnce =
        "Tolvar-Control: " + Localizer().Localized(TrayPresence::kClosedToTrayText);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Window().windowHandle()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }, kWaitMs));
        EXPECT_TRUE(Window().MinimizedToTray());
        EXPECT_TRUE(Window().Session().IsRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return IconInTheTray(); }, kWaitMs));
        EXPECT_EQ(Window().Tray()->RestoreAction()->text(), QStringLiteral("&Restore"));
        if (round == 0) {
            EXPECT_TRUE(Told(saidOnce)) << testing::PrintToString(DaemonNotifications());
        }
        // A click on the icon is the default: the window comes back.
        Q_EMIT Window().Tray()->RestoreRequested();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().isVisible(); }, kWaitMs));
    }
    const std::vector<std::string> seen = DaemonNotifications();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), saidOnce), 1) << testing::PrintToString(seen);

    // Quit in the icon's menu runs the closing sequence: eserver gets "quit".
    Window().Tray()->QuitAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().Session().IsRunning(); }, kWaitMs));
    EXPECT_EQ(sim_.Received(), "quit\n");
}

TEST_F(TrayDesktopTest, WithoutANotificationDaemonTheIconsBalloonTellsTheEnd) {
    sim_.SimOptions("");
    Window();
    DesktopEnvironment::Desktop().StopNotifications();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().TrayPresence().Notifier().ServiceRuns(); },
                                kWaitMs));
    const pid_t pid = StartServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconInTheTray(); }, kWaitMs));
    kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Tray() != nullptr && !Window().Tray()->LastMessage().empty(); },
        kWaitMs));
    EXPECT_EQ(Window().Tray()->LastMessage(), "eserver ended (signal SIGKILL)");
}

// The window manager's frame is where the operator left it after the way through the tray.
TEST_F(TrayDesktopTest, RestoreFromTheTrayPutsTheFrameBackWhereItWas) {
    sim_.SimOptions("");
    MainDialog& window = Window();
    // Framed: the manager has put its decoration around the window.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.frameGeometry().size() != window.geometry().size(); }, kWaitMs));
    const QRect frame = window.frameGeometry();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window.showMinimized();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !window.isVisible() && window.MinimizedToTray() && IconInTheTray() &&
                       LetGoByTheManager(window.winId());
            },
            kWaitMs));
        Q_EMIT window.Tray()->RestoreRequested();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "back, not into the tray again";
        // The manager may move it in steps; the frame settles where it was.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == frame; }, kWaitMs))
            << "the frame was at " << frame.x() << "," << frame.y() << " and is at "
            << window.frameGeometry().x() << "," << window.frameGeometry().y();
    }
}

}  // namespace
}  // namespace tolvar

// Qt is not built for ThreadSanitizer; see QtTestEnvironment.cpp.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
