// Update of the client limit against the stand-in server, without a window: the refusal while
// eserver does not run, the assignment it types, and the confirmation after its wait.
#include "control/ClientLimitUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>

#include "ControlFixture.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ClientLimitUpdateTest : public test::ControlFixture {
  protected:
    ClientLimitUpdate update_{session_.get(), ui_};
};

TEST_F(ClientLimitUpdateTest, WithoutARunningServerItRefusesBeforeItAsksForTheLimit) {
    bool asked = false;
    EXPECT_FALSE(update_.Send(
        [&] {
            asked = true;
            return 321;
        },
        {}));
    // The limit is read from its box only for a server that runs, so no refusal of the box
    // comes before this message.
    EXPECT_FALSE(asked);
    EXPECT_THAT(ui_.messages, ElementsAre("program: eServer is not running"));
    EXPECT_FALSE(update_.Pending());

    ClientLimitUpdate alone(nullptr, ui_);
    EXPECT_FALSE(alone.Send([] { return 1; }, {}));
    EXPECT_EQ(ui_.messages.size(), 2u);
}

TEST_F(ClientLimitUpdateTest, SendsTheLimitAndConfirmsAfterItsWait) {
    session_->LaunchServer();
    StartReport();
    QElapsedTimer clock;
    qint64 confirmedAt = -1;
    ui_.onMessage = [&](const std::string&) { confirmedAt = clock.elapsed(); };
    clock.start();
    EXPECT_TRUE(update_.Send([] { return 321; }, {}));
    // It returned at once: the events keep running while it waits.
    EXPECT_TRUE(update_.Pending());
    EXPECT_THAT(ui_.messages, IsEmpty());
    ASSERT_TRUE(WaitFor([&] { return !ui_.messages.empty(); }));
    EXPECT_THAT(ui_.messages, ElementsAre("program: updated maxClients"));
    EXPECT_GE(confirmedAt, ClientLimitUpdate::kUpdateWaitMs);
    EXPECT_LT(confirmedAt, 10000);
    ASSERT_TRUE(WaitFor([&] { return !Received().empty(); }));
    EXPECT_EQ(Received(), "maxClients=321\n");
    // eserver took it.
    EXPECT_TRUE(session_->CommandQuery("g", {}));
    EXPECT_TRUE(WaitFor(
        [&] { return session_->CollectedOutput().find("maxClients 321") != std::string::npos; }));
}

}  // namespace
}  // namespace tolvar
