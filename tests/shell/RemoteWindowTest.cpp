// The main window on a server that the real tolvard runs in the window's own folder, with the
// stand-in on 127.0.0.1: what the window does to a server of its own (look for the executable,
// take the folder's lock, stop it when it closes) is the service's business there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <memory>
#include <string>

#include "QuietPages.h"
#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/WidgetTestSupport.h"
#include "network/ApiLink.h"
#include "platform/RecordingPresenter.h"
#include "remote/RemoteSession.h"
#include "remote/ServedTolvard.h"
#include "shell/MainDialog.h"
#include "shell/ServerPage.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using namespace server_page;
using test::AwaitWith;
using ::testing::IsEmpty;

class RemoteWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ServedTolvard::MakeServerFolder(sim_.Dir().Path(), "[sim]\nsilent=1\ncrash=boom\n");
        // The window's own options ask it to restart a server that ends by itself.
        test::WriteFile(windowDir_.File("remote.ini"), "[Control]\nautoRestart=true\n");
        tolvard_ = std::make_unique<test::ServedTolvard>(sim_.Dir().Path());
        token_ = tolvard_->NewToken("window");
        ASSERT_FALSE(token_.empty());
        ASSERT_TRUE(tolvard_->Start()) << tolvard_->Output();

        window_ = std::make_unique<MainDialog>(
            noExecutable_, windowStore_,
            test::WithQuietPages(0, [](const PageContext& context, QWidget* parent) {
                return new ServerPage(context, parent);
            }));
        std::string error;
        std::unique_ptr<ApiLink> link = MakeApiLink(error);
        ASSERT_NE(link, nullptr) << error;
        auto remote = std::make_unique<RemoteSession>(window_->Ui(), std::move(link));
        remote->Connect({tolvard_->Base(), token_, ""});
        window_->ShowSession(std::move(remote));
        window_->Create();
        ASSERT_TRUE(test::ShowActive(*window_));
        ASSERT_TRUE(AwaitWith(*tolvard_, [&] {
            return Shown().Link().status == SessionLink::Status::kConnected &&
                   Shown().IsRunning() && Page().IsItemEnabled(kIdStop);
        })) << tolvard_->Output();
    }
    void TearDown() override {
        window_.reset();
        tolvard_.reset();
    }

    Session& Shown() { return window_->Shown(); }
    ServerPage& Page() { return *static_cast<ServerPage*>(window_->Page(0)); }
    void Click(int id) { QTest::mouseClick(Page().ItemAs<QAbstractButton>(id), Qt::LeftButton); }
    // What the service itself says of its server, through a session of the test's own.
    bool ServiceRunsServer() {
        std::string error;
        RemoteSession probe(probeUi_, MakeApiLink(error));
        probe.Connect({tolvard_->Base(), token_, ""});
        const bool connected = AwaitWith(
            *tolvard_, [&] { return probe.Link().status == SessionLink::Status::kConnected; });
        return connected && probe.IsRunning();
    }

    test::SimDir sim_;  // also the current folder, which tolvard holds
    RecordingPresenter boxes_;
    test::TempDir windowDir_;
    SettingsStore windowStore_{windowDir_.File("remote.ini")};
    // No eserver is looked for here: a file of that name is nowhere.
    ServerExePath noExecutable_{"no-such-eserver"};
    QtSessionUi probeUi_;
    std::unique_ptr<test::ServedTolvard> tolvard_;
    std::string token_;
    std::unique_ptr<MainDialog> window_;
};

TEST_F(RemoteWindowTest, StopAndStartGoToTheServiceWithoutTheFolderOrAnExecutableHere) {
    const unsigned firstRun = Shown().State().run;
    Click(kIdStop);
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] { return !Shown().IsRunning(); })) << tolvard_->Output();

    // The service holds the folder's lock and the executable named here does not exist: the
    // start goes to the service all the same, without a box, and the window stays.
    Click(kIdStart);
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] {
        return Shown().IsRunning() && Shown().State().run > firstRun;
    })) << tolvard_->Output();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(Page().IsItemEnabled(kIdStart));
    EXPECT_TRUE(Page().IsItemEnabled(kIdStop));
}

TEST_F(RemoteWindowTest, ClosingTheWindowLeavesTheServiceServerRunning) {
    window_->RequestClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 15000));
    window_.reset();
    EXPECT_TRUE(ServiceRunsServer()) << tolvard_->Output();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(RemoteWindowTest, AnEndOfItsOwnIsRestartedByTheServiceAloneNotByTheWindow) {
    // Long enough that a restart of the window's own would still be waiting.
    Page().Runner().SetRestartLimits(
        {std::chrono::minutes(5), std::chrono::minutes(5), std::chrono::minutes(10), 5});
    // The stand-in aborts at this command.
    ASSERT_TRUE(Shown().CommandQuery("boom", ReceiverHandle{}));
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] {
        return Shown().State().phase == ServerState::Phase::kEnded;
    })) << tolvard_->Output();
    test::RunQueuedEvents();
    EXPECT_FALSE(Page().Runner().RestartPending());
}

// The window started with --connect from any folder, one without eserver in it.
class RemoteWindowElsewhereTest : public RemoteWindowTest {
  protected:
    test::CurrentDir elsewhere_{windowDir_.Path()};
};

TEST_F(RemoteWindowElsewhereTest, AFolderWithoutEserverIsNoMatterForTheWindow) {
    test::RunQueuedEvents();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    const unsigned firstRun = Shown().State().run;
    Click(kIdStop);
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] { return !Shown().IsRunning(); })) << tolvard_->Output();
    Click(kIdStart);
    ASSERT_TRUE(AwaitWith(*tolvard_, [&] {
        return Shown().IsRunning() && Shown().State().run > firstRun;
    })) << tolvard_->Output();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tolvar
