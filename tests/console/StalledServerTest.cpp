// A server that stops reading its input, or that leaves processes of its own behind, must never
// hold up Stop or the end of the program, and nothing of its run may outlive the session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "ConsoleFixture.h"
#include "FakeSessionUi.h"
#include "console/ServerSession.h"

namespace tolvar {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::ConsoleFixture;
using test::FakeSessionUi;
using test::KillStray;
using test::OpenFdCount;
using test::ProcessGone;
using test::ThreadCount;
using test::WaitUntil;

// The close sequence sleeps 800 ms and waits up to 1 s for a killed child; a hang is a wait
// without end, so the bound leaves a loaded machine plenty of room.
constexpr seconds kCloseBound{10};

class StalledServerTest : public ConsoleFixture {
  protected:
    // Runs `step` on a thread of its own, standing in for the user-interface thread. If it has
    // not returned within `bound`, the server is killed so that the test can end, and the
    // result is false.
    bool ReturnsWithin(seconds bound, const std::function<void()>& step, pid_t server) {
        std::packaged_task<void()> task(step);
        std::future<void> done = task.get_future();
        std::thread thread(std::move(task));
        const bool inTime = done.wait_for(bound) == std::future_status::ready;
        if (!inTime) {
            kill(server, SIGKILL);
        }
        thread.join();
        return inTime;
    }

    FakeSessionUi ui_;
    ServerExePath serverExe_;
    std::unique_ptr<ServerSession> session_;
};

TEST_F(StalledServerTest, AServerThatStopsReadingNeverHoldsUpStopOrDestruction) {
    struct Case {
        const char* name;
        std::function<void(ServerSession&)> queue;
    };
    const Case cases[] = {
        {"a 20,000-character message",
         [](ServerSession& session) { session.CommandQuery("m " + std::string(20000, 'x'), {}); }},
        {"2,000 queued commands",
         [](ServerSession& session) {
             for (int i = 0; i < 2000; ++i) {
                 session.CommandQuery("g", {});
             }
         }},
    };
    const int threadsBefore = ThreadCount();
    const int fdsBefore = OpenFdCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(dir_.File("pid").c_str());
        // Runs on and never reads its input, like a hung server.
        serverExe_.Set(Script("deaf", "echo $$ > pid\nexec sleep 600\n"));
        session_ = std::make_unique<ServerSession>(ui_, serverExe_);
        session_->LaunchServer();
        const pid_t server = ReadPidFile(dir_.File("pid"));
        ASSERT_GT(server, 0);
        c.queue(*session_);
        // Let the writers fill the input pipe and block.
        std::this_thread::sleep_for(milliseconds(300));

        // Stop: "quit" cannot get through, so the stopping dialog waits for the operator.
        EXPECT_TRUE(ReturnsWithin(
            kCloseBound,
            [&] {
                std::thread escape([&] {
                    if (WaitUntil([&] { return ui_.DialogShowing(); }, seconds(8))) {
                        ui_.PressEscape();
                    }
                });
                session_->QuitServer();
                escape.join();
            },
            server))
            << "Stop waited on the full pipe";
        EXPECT_TRUE(session_->IsRunning()) << "Escape leaves the server running";

        const auto start = Clock::now();
        EXPECT_TRUE(ReturnsWithin(
            kCloseBound, [&] { session_.reset(); }, server))
            << "destruction waited on the full pipe";
        EXPECT_LT(Clock::now() - start, kCloseBound);
        session_.reset();
        EXPECT_TRUE(WaitUntil([&] { return ProcessGone(server); }));
        EXPECT_EQ(ThreadCount(), threadsBefore);
        EXPECT_EQ(OpenFdCount(), fdsBefore);
    }
}

TEST_F(StalledServerTest, ForcedEndTakesTheServersWholeProcessGroup) {
    // The grandchild keeps the output pipes open; the server never reads "quit".
    serverExe_.Set(
        Script("parent", "sleep 600 &\necho $! > grandchild\necho $$ > pid\nexec sleep 600\n"));
    session_ = std::make_unique<ServerSession>(ui_, serverExe_);
    session_->LaunchServer();
    const pid_t server = ReadPidFile(dir_.File("pid"));
    const pid_t grandchild = ReadPidFile(dir_.File("grandchild"));
    ASSERT_GT(server, 0);
    ASSERT_GT(grandchild, 0);

    session_.reset();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(server); }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(grandchild); }, seconds(5)))
        << "a process of the run outlived the session";
    KillStray(grandchild);
}

TEST_F(StalledServerTest, AServerThatEndsOnQuitKeepsItsOtherProcesses) {
    // Only the forced step reaches the group: a server that ends by itself is not chased.
    serverExe_.Set(Script("polite",
                          "sleep 600 </dev/null >/dev/null 2>&1 &\necho $! > grandchild\n"
                          "read line\nexit 0\n"));
    session_ = std::make_unique<ServerSession>(ui_, serverExe_);
    session_->LaunchServer();
    const pid_t grandchild = ReadPidFile(dir_.File("grandchild"));
    ASSERT_GT(grandchild, 0);
    session_->QuitServer();
    EXPECT_FALSE(session_->IsRunning());
    session_.reset();
    EXPECT_FALSE(ProcessGone(grandchild));
    KillStray(grandchild);
}

}  // namespace
}  // namespace tolvar
