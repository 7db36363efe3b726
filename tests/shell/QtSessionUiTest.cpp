// The session's user-interface side with the real session and the stand-in server: error boxes,
// deliveries to the user-interface thread, teardown while calls wait, and the stopping dialog.
#include "shell/QtSessionUi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "console/ServerSession.h"
#include "fixtures/Files.h"
#include "platform/RecordingPresenter.h"
#include "shell/StoppingDialog.h"
#include "shell/resources/StoppingDialogIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Lives and receives on the user-interface thread, as a page does.
class RecordingReceiver : public OutputReceiver {
  public:
    void OnServerOutput(const ServerAnswer& answer) override {
        texts.push_back(answer.text);
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    }
    std::vector<std::string> texts;
    bool onUiThread = true;
};

// Waits without running any Qt event, as a user-interface thread that is busy elsewhere.
bool WaitBusy(const std::function<bool()>& condition, milliseconds timeout = milliseconds(15000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

class QtSessionUiTest : public ::testing::Test {
  protected:
    ServerSession& Session() {
        if (!session_) {
            session_ = std::make_unique<ServerSession>(ui_, serverExe_);
        }
        return *session_;
    }
    void LaunchSim(const std::string& options) {
        sim_.SimOptions(options);
        Session().LaunchServer();
        ASSERT_TRUE(Session().IsRunning());
    }
    // Samples the stopping dialog every few milliseconds while the test waits inside it.
    void WatchDialog(const std::function<void(StoppingDialog&)>& onVisible) {
        watcher_.setInterval(10);
        QObject::connect(&watcher_, &QTimer::timeout, &watcher_, [this, onVisible] {
            StoppingDialog* dialog = ui_.Dialog();
            if (dialog != nullptr && dialog->isVisible()) {
                onVisible(*dialog);
            }
        });
        watcher_.start();
    }

    test::SimDir sim_;
    RecordingPresenter presenter_;
    QtSessionUi ui_;
    ServerExePath serverExe_{test::SimDir::SimPath()};
    std::shared_ptr<RecordingReceiver> receiver_ = std::make_shared<RecordingReceiver>();
    QTimer watcher_;
    std::unique_ptr<ServerSession> session_;
};

TEST_F(QtSessionUiTest, ErrorTextGivesApplicationBoxesOneAtATimeInOrder) {
    // Inside a box the user-interface thread keeps running events; error text that comes then
    // must wait for the next box instead of opening one inside this one.
    int depth = 0;
    int deepest = 0;
    presenter_.SetOnPresent([&](const MessageBoxRequest&) {
        deepest = std::max(deepest, ++depth);
        QTest::qWait(600);
        --depth;
    });
    serverExe_.Set(sim_.Dir().File("complainer"));
    test::WriteFile(serverExe_.Get(),
                    "#!/bin/sh\nprintf 'first\\n' >&2\nsleep 0.3\n"
                    "printf 'second\\n' >&2\nprintf 'third\\n' >&2\nread line\n");
    chmod(serverExe_.Get().c_str(), 0755);
    Session().LaunchServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter_.Boxes().size() == 2; }, 15000));
    EXPECT_THAT(presenter_.Texts(), ElementsAre("first\n", "second\nthird\n"));
    for (const MessageBoxRequest& box : presenter_.Boxes()) {
        EXPECT_EQ(box.kind, BoxKind::kApplication);
        EXPECT_EQ(box.caption, "Tolvar-Control");
        EXPECT_EQ(box.buttons, BoxButtons::kOk);
    }
    EXPECT_EQ(deepest, 1);
}

TEST_F(QtSessionUiTest, DeliveryReachesALiveReceiverOnTheUserInterfaceThread) {
    LaunchSim("silent=1\n");
    Session().CommandQuery("g", receiver_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver_->texts.empty(); }, 15000));
    EXPECT_THAT(receiver_->texts[0], HasSubstr("server statistics"));
    EXPECT_TRUE(receiver_->onUiThread);
}

TEST_F(QtSessionUiTest, DeliveryToAReceiverDestroyedWhileItWaitedDoesNothing) {
    // The window goes after the worker has posted its delivery, before the user-interface
    // thread gets to it.
    std::weak_ptr<RecordingReceiver> gone = receiver_;
    std::atomic<bool> returned{false};
    std::stop_source neverStopped;
    std::thread worker([&, handle = ReceiverHandle(receiver_)] {
        ui_.DeliverOutput(handle, {"answer"}, neverStopped.get_token());
        returned = true;
    });
    ASSERT_TRUE(WaitBusy([&] { return ui_.WaitingCalls() == 1; }));
    receiver_.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 15000));
    worker.join();
    EXPECT_EQ(ui_.WaitingCalls(), 0);
}

TEST_F(QtSessionUiTest, DestroyingTheSessionWhileABoxAndADeliveryWaitDoesNotHang) {
    LaunchSim("silent=1\nstderr_bytes=100\n");
    Session().CommandQuery("g", receiver_);
    // The user-interface thread runs no event: the error box and the delivery both wait for it.
    ASSERT_TRUE(WaitBusy([&] { return ui_.WaitingCalls() == 2; }));
    QElapsedTimer took;
    took.start();
    session_.reset();
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_EQ(ui_.WaitingCalls(), 0);
    // What was called off never shows up later.
    test::RunEventsFor(milliseconds(300));
    EXPECT_THAT(presenter_.Texts(), IsEmpty());
    EXPECT_THAT(receiver_->texts, IsEmpty());
}

TEST_F(QtSessionUiTest, DestroyingTheSessionFromInsideAnErrorBoxDoesNotHang) {
    // The user-interface thread tears the session down while it shows the box that the error
    // reader it joins is waiting for.
    QElapsedTimer took;
    presenter_.SetOnPresent([&](const MessageBoxRequest&) {
        took.start();
        session_.reset();
    });
    LaunchSim("silent=1\nstderr_bytes=100\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return session_ == nullptr; }, 15000));
    EXPECT_LT(took.elapsed(), 8000);
    test::RunEventsFor(milliseconds(300));
    EXPECT_EQ(presenter_.Texts().size(), 1u);
}

TEST_F(QtSessionUiTest, QuitServerShowsTheStoppingDialogUntilTheServerHasEnded) {
    test::ScopedLocalizer localizer(true);
    LaunchSim("silent=1\nquit_delay_ms=1500\n");
    QElapsedTimer clock;
    qint64 firstSeen = -1;
    qint64 lastSeen = -1;
    std::string text;
    std::string caption;
    WatchDialog([&](StoppingDialog& dialog) {
        lastSeen = clock.elapsed();
        if (firstSeen < 0) {
            firstSeen = lastSeen;
            text = dialog.ItemText(stopping_dialog::kIdText);
            caption = ToStdString(dialog.windowTitle());
        }
    });
    clock.start();
    Session().QuitServer();
    const qint64 took = clock.elapsed();
    watcher_.stop();

    EXPECT_EQ(sim_.Received(), "quit\n");
    EXPECT_FALSE(Session().IsRunning());
    ASSERT_GE(firstSeen, 0) << "the dialog never showed";
    EXPECT_LT(firstSeen, 1000);
    // Up while the stand-in takes its 1500 ms to end, and closed by itself once it has.
    EXPECT_GE(lastSeen, 1300);
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 15000);
    EXPECT_FALSE(ui_.Dialog()->isVisible());
    EXPECT_EQ(ui_.Dialog()->result(), kIdCancel);
    EXPECT_EQ(text, "Stopping Server...");
    EXPECT_EQ(caption, "Tolvar-Control");
    // No close box: the operator's way out is Escape.
    EXPECT_FALSE(ui_.Dialog()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(ui_.Dialog()->windowFlags().testFlag(Qt::WindowSystemMenuHint));
}

TEST_F(QtSessionUiTest, OnlyEscapeClosesTheDialogAndLeavesTheServerRunning) {
    test::ScopedLocalizer localizer(false);
    LaunchSim("ignore_quit=1\n");
    pid_t pid = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pid = test::SimDir::SimPid(Session().CollectedOutput())) > 0; }, 15000));
    int step = 0;
    bool stayedUp = false;
    std::string text;
    WatchDialog([&](StoppingDialog& dialog) {
        switch (step++) {
            case 0:
                text = dialog.ItemText(stopping_dialog::kIdText);
                QTest::keyClick(&dialog, Qt::Key_Return);
                dialog.close();  // the window system's close: the dialog has no close box
                break;
            case 10:
                stayedUp = true;
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            default:
                break;
        }
    });
    Session().QuitServer();
    watcher_.stop();
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(text, "Stopping server...");
    EXPECT_EQ(ui_.Dialog()->result(), kIdCancel);
    EXPECT_TRUE(Session().IsRunning());
    EXPECT_EQ(sim_.Received(), "quit\n");

    // The session's end terminates the server that ignored "quit".
    session_.reset();
    EXPECT_TRUE(test::ProcessGone(pid));
}

TEST_F(QtSessionUiTest, DialogClosesAtOnceWhenTheServerHadAlreadyEnded) {
    // The end was reported before the dialog existed, so no close request will come.
    bool askedWhileUp = false;
    bool escapeNeeded = false;
    QTimer::singleShot(5000, &ui_, [&] {
        if (ui_.Dialog() != nullptr && ui_.Dialog()->isVisible()) {
            escapeNeeded = true;
            QTest::keyClick(ui_.Dialog(), Qt::Key_Escape);
        }
    });
    ui_.RunStoppingDialog([&] {
        askedWhileUp = ui_.Dialog()->isVisible();
        return false;
    });
    EXPECT_TRUE(askedWhileUp);
    EXPECT_FALSE(escapeNeeded);
    EXPECT_FALSE(ui_.Dialog()->isVisible());
}

}  // namespace
}  // namespace tolvar
