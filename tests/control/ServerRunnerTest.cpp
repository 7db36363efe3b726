// The start and stop of eserver and the restart after an end nobody asked for, on the event
// loop without a window, against the stand-in server: what each step does to the server, the
// log and the settings, and what it tells in which order.
#include "control/ServerRunner.h"

#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "fixtures/Files.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ServerRunnerTest : public test::ControlFixture {
  protected:
    ServerRunnerTest() {
        sessionUi_.onStateChanged = [this] { runner_.OnServerStateChanged(); };
    }
    ~ServerRunnerTest() override { sessionUi_.onStateChanged = nullptr; }

    ServerRunner::Hooks Hooks() {
        ServerRunner::Hooks hooks;
        hooks.saveSettings = [this] {
            events_.push_back("save");
            if (onSave_) {
                onSave_();
            }
        };
        hooks.switched = [this](bool started) {
            events_.push_back(started ? "switched on" : "switched off");
        };
        hooks.endTold = [this](const std::string& text) {
            told_ = text;
            events_.push_back("told " + text);
        };
        hooks.started = [this] { events_.push_back("started"); };
        hooks.halted = [this] { events_.push_back("halted"); };
        hooks.leave = [this] { events_.push_back("leave"); };
        hooks.gaveUp = [this] { events_.push_back("gave up"); };
        return hooks;
    }
    // Runs the events until every change of the server's state has reached the runner.
    bool Settle(ServerState::Phase phase) {
        return WaitFor([&] { return session_->State().phase == phase && sessionUi_.Settled(); });
    }

    std::vector<std::string> events_;
    std::string told_;
    std::function<void()> onSave_;
    ServerRunner runner_{session_.get(), executable_, settings_, ui_, Hooks()};
};

TEST_F(ServerRunnerTest, TheOperatorsStartSavesFirstClearsTheLogAndStopSendsQuit) {
    SimOptions("quit_delay_ms=200\n[Control]\nclear=true\n");
    test::WriteFile("log", "yesterday\n");
    // What the save writes is what the server reads, and the log is still there then.
    bool logAtSave = false;
    onSave_ = [&] {
        logAtSave = test::FileExists("log");
        test::WriteFile(kIniPath, test::ReadFile(kIniPath) + "[server]\nname=Saved first\n");
    };
    runner_.OperatorStart();
    EXPECT_THAT(events_, ElementsAre("save", "told ", "switched on", "started"));
    EXPECT_TRUE(logAtSave);
    EXPECT_FALSE(test::FileExists("log"));
    EXPECT_TRUE(session_->IsRunning());
    EXPECT_THAT(StartReport(), HasSubstr("config: name=Saved first\n"));
    // The run's own notice ("running") reaches the runner first, however late a busy machine
    // delivers it.
    ASSERT_TRUE(Settle(ServerState::Phase::kRunning));

    events_.clear();
    runner_.Stop();
    EXPECT_THAT(events_, ElementsAre("switched off", "halted"));
    EXPECT_EQ(Received(), "quit\n");
    EXPECT_FALSE(session_->IsRunning());
    // An end that Stop asked for is no news.
    ASSERT_TRUE(Settle(ServerState::Phase::kStopped));
    EXPECT_THAT(events_, ElementsAre("switched off", "halted"));
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(ServerRunnerTest, WithoutTheExecutableTheProgramEndsAndAFailedLaunchStillCountsAsStarted) {
    serverExe_.Set("eserver-gone");
    runner_.OperatorStart();
    EXPECT_THAT(ui_.messages, ElementsAre("program: eserver must be in the same directory!\n"
                                          "Tolvar Controll will exit now"));
    // The settings are saved once more on the way out, and the server is not started.
    EXPECT_THAT(events_, ElementsAre("save", "told ", "halted", "save", "leave"));
    EXPECT_FALSE(session_->IsRunning());

    // There, but no program: the launch says so itself, and Stop then only switches back.
    events_.clear();
    ui_.messages.clear();
    test::WriteFile("eserver-text", "not a program\n");
    serverExe_.Set("eserver-text");
    runner_.Start();
    EXPECT_THAT(events_, ElementsAre("told ", "switched on", "started"));
    EXPECT_THAT(sessionUi_.AppMessages(), ElementsAre(ServerSession::kStartFailureText));
    EXPECT_FALSE(session_->IsRunning());
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(ServerRunnerTest, AnEndNobodyAskedForIsToldOnceAndNotRestartedUnlessAsked) {
    runner_.Start();
    StartReport();
    const pid_t pid = LastSimPid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Settle(ServerState::Phase::kRunning));
    events_.clear();
    kill(pid, SIGKILL);
    ASSERT_TRUE(Settle(ServerState::Phase::kEnded));
    EXPECT_THAT(events_, ElementsAre("switched off", "halted",
                                     "told eserver ended by itself (signal SIGKILL)."));
    EXPECT_FALSE(runner_.RestartPending());
    // Told once, however often the state is asked again.
    runner_.OnServerStateChanged();
    EXPECT_EQ(events_.size(), 3u);
    // A new start takes the text away.
    runner_.Start();
    EXPECT_EQ(events_.at(3), "told ");
    EXPECT_THAT(ui_.messages, IsEmpty());
}

TEST_F(ServerRunnerTest, WithAutomaticRestartAServerThatKeepsEndingIsStartedAgainUntilItIsGivenUp) {
    test::WriteFile(kIniPath, test::ReadFile(kIniPath) + "[Control]\nautoRestart=true\n");
    runner_.SetRestartLimits({std::chrono::milliseconds(50), std::chrono::milliseconds(200),
                              std::chrono::minutes(10), 2});
    runner_.OperatorStart();
    StartReport();
    pid_t pid = LastSimPid();
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_GT(pid, 0);
        kill(pid, SIGKILL);
        ASSERT_TRUE(WaitFor([&] { return runner_.RestartPending(); }));
        EXPECT_EQ(told_, "eserver ended by itself (signal SIGKILL). Restarting in 1 s.");
        ASSERT_TRUE(WaitFor([&] {
            const pid_t now = LastSimPid();
            return now > 0 && now != pid && session_->IsRunning();
        }));
        // The operator's start and each restart so far.
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "started"), restart + 1);
        pid = LastSimPid();
    }
    ASSERT_GT(pid, 0);
    ui_.onMessage = [this](const std::string&) { events_.push_back("box"); };
    kill(pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !ui_.messages.empty(); }));
    EXPECT_THAT(ui_.messages,
                ElementsAre("page: " + std::string(ServerRunner::kRestartGivenUpMessage)));
    EXPECT_EQ(told_, "eserver ended by itself (signal SIGKILL).");
    // Given up is told before the box, which waits for the operator.
    ASSERT_GE(events_.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(events_.end() - 2, events_.end()),
                ElementsAre("gave up", "box"));
    ui_.onMessage = nullptr;
    EXPECT_FALSE(runner_.RestartPending());
    // The run given up is still held, but its server is collected: no zombie waits for a start.
    EXPECT_TRUE(WaitFor([&] { return test::ProcessGone(pid); })) << pid;

    // The operator's start counts afresh, and a Stop never leads to a restart.
    runner_.OperatorStart();
    const pid_t given = pid;
    ASSERT_TRUE(WaitFor([&] {
        pid = LastSimPid();
        return pid > 0 && pid != given;
    }));
    runner_.Stop();
    ASSERT_TRUE(Settle(ServerState::Phase::kStopped));
    EXPECT_FALSE(runner_.RestartPending());
    EXPECT_FALSE(session_->IsRunning());
    EXPECT_TRUE(WaitFor([&] { return test::ProcessGone(pid); })) << pid;
}

TEST_F(ServerRunnerTest, ExitEndsTheRestartWaitSavesAndLeaves) {
    test::WriteFile(kIniPath, test::ReadFile(kIniPath) + "[Control]\nautoRestart=true\n");
    runner_.Start();
    StartReport();
    const pid_t pid = LastSimPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return runner_.RestartPending(); }));
    events_.clear();
    runner_.Leave();
    EXPECT_THAT(events_, ElementsAre("halted", "save", "leave"));
    EXPECT_FALSE(runner_.RestartPending());
    EXPECT_FALSE(session_->IsRunning());
}

}  // namespace
}  // namespace tolvar
