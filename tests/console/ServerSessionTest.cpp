#include "console/ServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ConsoleFixture.h"
#include "FakeSessionUi.h"

namespace tolvar {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::ConsoleFixture;
using test::FakeSessionUi;
using test::ProcessGone;
using test::ThreadCount;
using test::WaitUntil;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class RecordingReceiver : public OutputReceiver {
  public:
    void OnServerOutput(const ServerAnswer& answer) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(answer.text);
        complete_.push_back(answer.complete);
        times_.push_back(Clock::now());
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    // Whether each delivery had come to its end.
    std::vector<bool> Complete() const {
        std::lock_guard lock(mutex_);
        return complete_;
    }
    Clock::time_point FirstAt() const {
        std::lock_guard lock(mutex_);
        return times_.at(0);
    }
    bool WaitForDelivery() const {
        return WaitUntil([&] { return !Texts().empty(); });
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<bool> complete_;
    std::vector<Clock::time_point> times_;
};

class ServerSessionTest : public ConsoleFixture {
  protected:
    ServerSession& Session() {
        if (!session_) {
            session_ = std::make_unique<ServerSession>(ui_, serverExe_);
        }
        return *session_;
    }
    // Starts the stand-in with these [sim] options; most tests want it quiet but for answers.
    void LaunchSim(const std::string& options = "silent=1\n") {
        SimOptions(options);
        Session().LaunchServer();
        ASSERT_TRUE(Session().IsRunning());
    }
    bool WaitReceived(const std::string& bytes) {
        return WaitUntil([&] { return Received() == bytes; });
    }
    // The stand-in names its process number in its first log line.
    pid_t SimPid() {
        std::string output;
        const std::string marker = "starting, pid ";
        if (!WaitUntil([&] {
                output = Session().CollectedOutput();
                return output.find('\n', output.find(marker)) != std::string::npos;
            })) {
            return -1;
        }
        return static_cast<pid_t>(std::stol(output.substr(output.find(marker) + marker.size())));
    }

    FakeSessionUi ui_;
    ServerExePath serverExe_{SimPath()};
    std::shared_ptr<RecordingReceiver> receiver_ = std::make_shared<RecordingReceiver>();
    std::unique_ptr<ServerSession> session_;
};

TEST_F(ServerSessionTest, QueryWritesTheCommandAndOneLineFeed) {
    LaunchSim();
    struct Case {
        std::string command;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"vs\n", "vs\n\n"},
        {"g", "g\n"},
        {"vs working\n", "vs working\n\n"},
        {"maxClients=300", "maxClients=300\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        expected += c.written;
        Session().CommandQuery(c.command, {});
        EXPECT_TRUE(WaitReceived(expected)) << Received();
    }
}

TEST_F(ServerSessionTest, FirstTestAfter500MsThenEvery200MsOnceTheAnswerHasBeenQuiet) {
    struct Case {
        int answerDelayMs;
        milliseconds earliest;
    };
    // An answer that has been in for the quiet span (250 ms) by the first test at 500 ms is
    // delivered then; one that comes after 600 ms has been quiet long enough first at 900 ms.
    // The upper bounds only catch a worker that never wakes.
    const std::vector<Case> cases = {{50, milliseconds(500)}, {600, milliseconds(890)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerDelayMs);
        auto receiver = std::make_shared<RecordingReceiver>();
        LaunchSim("silent=1\ndelay_ms=" + std::to_string(c.answerDelayMs) + "\n");
        auto start = Clock::now();
        Session().CommandQuery("g", receiver);
        ASSERT_TRUE(receiver->WaitForDelivery());
        auto took = receiver->FirstAt() - start;
        EXPECT_GE(took, c.earliest);
        EXPECT_LT(took, c.earliest + milliseconds(3000));
        EXPECT_THAT(receiver->Texts(), ElementsAre(StartsWith("server statistics")));
        EXPECT_THAT(receiver->Complete(), ElementsAre(true));
        session_.reset();
    }
}

TEST_F(ServerSessionTest, DeliversOnlyWhatArrivedSinceTheAcceptance) {
    LaunchSim("silent=0\n");
    ASSERT_TRUE(WaitUntil(
        [&] { return Session().CollectedOutput().find("ready\n") != std::string::npos; }));

    Session().CommandQuery("g", receiver_);
    ASSERT_TRUE(receiver_->WaitForDelivery());
    std::string answer = receiver_->Texts()[0];
    EXPECT_THAT(answer, HasSubstr("server statistics"));
    EXPECT_THAT(answer, Not(HasSubstr("config:")));
    // Delivery leaves the text in place; only the next acceptance empties it.
    EXPECT_THAT(Session().CollectedOutput(), StartsWith(answer));

    auto next = std::make_shared<RecordingReceiver>();
    Session().CommandQuery("vs\n", next);
    ASSERT_TRUE(next->WaitForDelivery());
    EXPECT_THAT(next->Texts()[0], HasSubstr("[server list]"));
    EXPECT_THAT(next->Texts()[0], Not(HasSubstr("server statistics")));
}

TEST_F(ServerSessionTest, BackToBackQueriesWriteInOrderAndBothDeliver) {
    LaunchSim();
    auto other = std::make_shared<RecordingReceiver>();
    Session().CommandQuery("vs\n", receiver_);
    Session().CommandQuery("g", other);
    ASSERT_TRUE(receiver_->WaitForDelivery());
    ASSERT_TRUE(other->WaitForDelivery());
    EXPECT_EQ(Received(), "vs\n\ng\n");
    // Both copy what was collected since the second acceptance; one copy may be taken later.
    std::string first = receiver_->Texts()[0];
    std::string second = other->Texts()[0];
    const std::string& shorter = first.size() <= second.size() ? first : second;
    const std::string& longer = first.size() <= second.size() ? second : first;
    EXPECT_FALSE(shorter.empty());
    EXPECT_THAT(longer, StartsWith(shorter));
}

TEST_F(ServerSessionTest, ManyQueriesReachTheServerInTheOrderOfAcceptance) {
    LaunchSim();
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        std::string command = "m message " + std::to_string(i);
        Session().CommandQuery(command, {});
        expected += command + "\n";
    }
    EXPECT_TRUE(WaitReceived(expected)) << Received();
}

TEST_F(ServerSessionTest, NullOrGoneReceiverGetsNothing) {
    LaunchSim();
    auto gone = std::make_shared<RecordingReceiver>();
    Session().CommandQuery("g", {});
    Session().CommandQuery("vs\n", gone);
    gone.reset();  // the window closed while its query waits
    ASSERT_TRUE(WaitReceived("g\nvs\n\n"));
    std::this_thread::sleep_for(milliseconds(1200));
    EXPECT_EQ(ui_.DeliveryCalls(), 0);
}

TEST_F(ServerSessionTest, QuitServerDoesNothingWhileTheServerDoesNotRun) {
    Session().QuitServer();  // never started
    SimOptions("silent=1\nexit_after_ms=1\n");
    Session().LaunchServer();
    ASSERT_TRUE(WaitUntil([&] { return !Session().IsRunning(); }));
    Session().QuitServer();  // ended by itself
    EXPECT_THAT(ui_.DialogRuns(), IsEmpty());
    EXPECT_EQ(Received(), "");
}

TEST_F(ServerSessionTest, QuitServerShowsTheDialogUntilTheServerHasEnded) {
    LaunchSim("silent=1\nquit_delay_ms=2000\n");
    auto start = Clock::now();
    Session().QuitServer();
    auto took = Clock::now() - start;
    EXPECT_GE(took, milliseconds(2000));
    EXPECT_LT(took, milliseconds(10000));
    ASSERT_EQ(ui_.DialogRuns().size(), 1u);
    EXPECT_TRUE(ui_.DialogRuns()[0].closedByRequest);
    EXPECT_FALSE(Session().IsRunning());
    EXPECT_EQ(Received(), "quit\n");

    // A new start after the end is a fresh server.
    Session().LaunchServer();
    EXPECT_TRUE(Session().IsRunning());
    Session().CommandQuery("g", receiver_);
    EXPECT_TRUE(receiver_->WaitForDelivery());
    EXPECT_EQ(Received(), "quit\ng\n");
}

TEST_F(ServerSessionTest, StoppingDialogClosesAtOnceWhenTheEndCameBeforeIt) {
    LaunchSim();
    // The end is reported while the dialog is not up yet, so that request finds no dialog.
    ui_.SetDialogComeUpDelay(milliseconds(500));
    Session().QuitServer();
    ASSERT_EQ(ui_.DialogRuns().size(), 1u);
    EXPECT_TRUE(ui_.DialogRuns()[0].closedAtOnce);
    EXPECT_FALSE(Session().IsRunning());
}

TEST_F(ServerSessionTest, ServerIgnoringQuitStaysUntilEscapeAndEndsWithTheSession) {
    LaunchSim("silent=0\nignore_quit=1\n");
    pid_t pid = SimPid();
    ASSERT_GT(pid, 0);
    std::thread operatorHand([&] {
        WaitUntil([&] { return ui_.DialogShowing(); });
        std::this_thread::sleep_for(milliseconds(300));
        ui_.PressEscape();
    });
    Session().QuitServer();
    operatorHand.join();
    ASSERT_EQ(ui_.DialogRuns().size(), 1u);
    EXPECT_TRUE(ui_.DialogRuns()[0].escaped);
    EXPECT_TRUE(Session().IsRunning());

    session_.reset();
    EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(ServerSessionTest, LaunchOfAMissingFileShowsTheMessageAndKeepsTheStartTime) {
    const std::string missing = dir_.File("eserver-missing");
    serverExe_.Set(missing);
    Session().LaunchServer();
    EXPECT_THAT(ui_.AppMessages(), ElementsAre("Kann eserver nicht starten"));
    EXPECT_FALSE(Session().IsRunning());
    EXPECT_EQ(Session().StartTime(), 0);
    EXPECT_EQ(Session().CollectedOutput(), "Unable to start " + missing + "\n");

    serverExe_.Set(SimPath());
    std::time_t before = std::time(nullptr);
    LaunchSim();
    std::time_t started = Session().StartTime();
    EXPECT_GE(started, before);
    EXPECT_LE(started, std::time(nullptr));

    serverExe_.Set(missing);
    Session().LaunchServer();
    EXPECT_EQ(ui_.AppMessages().size(), 2u);
    EXPECT_EQ(Session().StartTime(), started);
    EXPECT_FALSE(Session().IsRunning());
}

TEST_F(ServerSessionTest, DestructionDoesNotWaitForABusyUserInterface) {
    int threadsBefore = ThreadCount();
    struct Case {
        const char* name;
        bool holdBox;
    };
    for (const Case& c : {Case{"error box", true}, Case{"delivery", false}}) {
        SCOPED_TRACE(c.name);
        std::size_t boxesBefore = ui_.ErrorBoxes().size();
        // The user-interface thread is busy (here: in the destructor) and answers nothing.
        ui_.HoldBoxes(c.holdBox);
        ui_.HoldDeliveries(!c.holdBox);
        if (c.holdBox) {
            LaunchSim("silent=1\nstderr_bytes=200\n");
            ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() == boxesBefore + 1; }));
        } else {
            LaunchSim();
            Session().CommandQuery("g", receiver_);
            ASSERT_TRUE(WaitUntil([&] { return ui_.DeliveryCalls() == 1; }));
        }
        auto start = Clock::now();
        session_.reset();
        EXPECT_LT(Clock::now() - start, milliseconds(8000));
        EXPECT_EQ(ui_.ErrorBoxes().size(), boxesBefore + (c.holdBox ? 1 : 0))
            << "no box once it began";
        EXPECT_THAT(receiver_->Texts(), IsEmpty());
        EXPECT_EQ(ThreadCount(), threadsBefore);
    }
}

TEST_F(ServerSessionTest, RestartDoesNotWaitForAPendingErrorBox) {
    ui_.HoldBoxes(true);
    LaunchSim("silent=1\nstderr_bytes=100\n");
    ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() == 1; }));
    auto start = Clock::now();
    Session().LaunchServer();
    EXPECT_LT(Clock::now() - start, milliseconds(8000));
    ASSERT_TRUE(Session().IsRunning());
    // The new run's error text gets its box; nothing of the old run follows.
    ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() == 2; }));
    ui_.HoldBoxes(false);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_THAT(ui_.ErrorBoxes(), ElementsAre(std::string(100, 'E'), std::string(100, 'E')));
}

TEST_F(ServerSessionTest, QueryWorkerEndsWhenNothingMoreCanArrive) {
    int threadsBefore = ThreadCount();
    Session().CommandQuery("g", receiver_);  // never started
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }));

    SimOptions("silent=1\nexit_after_ms=1\n");
    Session().LaunchServer();
    ASSERT_TRUE(WaitUntil([&] { return !Session().IsRunning() && !Session().StdOutOpen(); }));
    ASSERT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }));
    Session().CommandQuery("g", receiver_);  // ended
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threadsBefore; }));
    EXPECT_THAT(receiver_->Texts(), IsEmpty());
}

TEST_F(ServerSessionTest, WorkerWaitingForASilentServerEndsWithTheSession) {
    int threadsBefore = ThreadCount();
    // Reads its input and never answers, with its output still open.
    serverExe_.Set(Script("mute", "while read line; do :; done\n"));
    Session().LaunchServer();
    ASSERT_TRUE(Session().IsRunning());
    Session().CommandQuery("g", receiver_);
    std::this_thread::sleep_for(milliseconds(900));
    EXPECT_EQ(ThreadCount(), threadsBefore + 4) << "three of the run and the waiting worker";
    session_.reset();
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_THAT(receiver_->Texts(), IsEmpty());
}

TEST_F(ServerSessionTest, FloodingServerDeliversAGaplessAnswerAndKeepsACappedTail) {
    serverExe_.Set(Script("flood",
                          "read line\nprintf 'FIRST\\n'\n"
                          "yes 0123456789 | head -c 11999999\nprintf 'LAST\\n'\n"));
    Session().LaunchServer();
    Session().SetAnswerWaitLimit(std::chrono::minutes(2));
    Session().CommandQuery("go", receiver_);
    ASSERT_TRUE(WaitUntil([&] { return !receiver_->Texts().empty(); }, std::chrono::minutes(1)));
    // The stream's beginning without a gap, and as it comes without a pause, all of it.
    const std::string delivered = receiver_->Texts()[0];
    ASSERT_THAT(delivered, StartsWith("FIRST\n"));
    const std::string line = "0123456789\n";
    std::size_t at = 6;
    while (at < delivered.size() && delivered.compare(at, line.size(), line) == 0) {
        at += line.size();
    }
    EXPECT_EQ(delivered.substr(at), "LAST\n") << "the flood breaks off at byte " << at;
    EXPECT_THAT(receiver_->Complete(), ElementsAre(true));
    ASSERT_TRUE(WaitUntil([&] { return !Session().StdOutOpen(); }, std::chrono::seconds(60)));

    // Once nobody waits for it, the flood is capped to its newest bytes.
    std::string output = Session().CollectedOutput();
    EXPECT_LE(output.size(), CappedText::kDefaultLimit);
    EXPECT_GE(output.size(), CappedText::kDefaultTrimTo);
    EXPECT_EQ(output.substr(output.size() - 16), "0123456789\nLAST\n");
}

TEST_F(ServerSessionTest, CommandTextsThatWouldBeSeveralLinesAreRefused) {
    LaunchSim();
    struct Case {
        std::string command;
        bool accepted;
    };
    // Trailing line feeds of a command's own are fine; anything after a line break, or a CR
    // anywhere, would reach the console as a further command.
    const std::vector<Case> cases = {
        {"m hello\nquit", false},     {"\nquit", false},        {"m a\rb", false},
        {"m x\r\n", false},           {"m x\n\nquit\n", false}, {"vs\n", true},
        {"LOWIDenable=true\n", true}, {"g\n\n", true},          {"m plain text", true},
    };
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Session().CommandQuery(c.command, receiver_), c.accepted);
        if (c.accepted) {
            expected += c.command + "\n";
        }
    }
    EXPECT_TRUE(WaitReceived(expected)) << Received();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(Received(), expected);
    EXPECT_TRUE(Session().IsRunning());
}

TEST_F(ServerSessionTest, ABurstOfErrorTextBecomesOneBox) {
    struct Case {
        const char* name;
        std::string options;
        std::function<void(const std::vector<std::string>&)> check;
    };
    const Case cases[] = {
        {"one short piece", "silent=1\nstderr=disk almost full\\n\n",
         [](const std::vector<std::string>& boxes) {
             EXPECT_THAT(boxes, ElementsAre("disk almost full\n"));
         }},
        {"100 bytes in one write", "silent=1\nstderr_bytes=100\n",
         [](const std::vector<std::string>& boxes) {
             EXPECT_THAT(boxes, ElementsAre(std::string(100, 'E')));
         }},
        {"100 KB in one write", "silent=1\nstderr_bytes=102400\n",
         [](const std::vector<std::string>& boxes) {
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_THAT(boxes[0], StartsWith(std::string(1000, 'E')));
             EXPECT_THAT(boxes[0], HasSubstr("102400 bytes"));
             EXPECT_LT(boxes[0].size(), 4000u) << "cut to a readable size";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_.reset();
        const std::size_t before = ui_.ErrorBoxes().size();
        LaunchSim(c.options);
        ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() > before; }));
        std::this_thread::sleep_for(milliseconds(500));
        const std::vector<std::string> all = ui_.ErrorBoxes();
        c.check(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()));
    }
}

TEST_F(ServerSessionTest, PiecesThatComeWhileABoxShowsJoinTheNextBox) {
    ui_.HoldBoxes(true);
    serverExe_.Set(
        Script("talker",
               "printf 'first\\n' >&2\nread line\n"
               "i=1; while [ $i -le 30 ]; do printf 'line %s\\n' $i >&2; i=$((i+1)); done\n"
               "read line\n"));
    Session().LaunchServer();
    ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() == 1; }));
    Session().Write("go\n");
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(ui_.ErrorBoxes().size(), 1u) << "no box while one shows";
    ui_.HoldBoxes(false);
    ASSERT_TRUE(WaitUntil([&] { return ui_.ErrorBoxes().size() == 2; }));
    std::string joined;
    for (int i = 1; i <= 30; ++i) {
        joined += "line " + std::to_string(i) + "\n";
    }
    EXPECT_THAT(ui_.ErrorBoxes(), ElementsAre("first\n", joined));
}

TEST_F(ServerSessionTest, ALargeAnswerIsDeliveredWholeInAnswerOrder) {
    // Straight from the stand-in: it may take longer than the first test to begin the answer,
    // and longer still to write it, and the delivery waits for its end all the same. The limit
    // for an unfinished answer is set far beyond what a sanitized build on a busy machine needs.
    LaunchSim("silent=1\nclients=100000\n");
    Session().SetAnswerWaitLimit(std::chrono::minutes(2));
    Session().CommandQuery("vc", receiver_);
    ASSERT_TRUE(WaitUntil([&] { return !receiver_->Texts().empty(); }, std::chrono::minutes(3)));
    const std::string text = receiver_->Texts()[0];
    // Every client line starts with its number in brackets; they must run 1, 2, 3, ... without
    // a gap up to the closing line.
    int expected = 1;
    std::size_t at = 0;
    while ((at = text.find("\n[", at)) != std::string::npos) {
        at += 2;
        const int number = std::stoi(text.substr(at, 12));
        if (number != expected) {
            ADD_FAILURE() << "client " << number << " where " << expected << " was due";
            break;
        }
        ++expected;
    }
    EXPECT_EQ(expected - 1, 100000);
    EXPECT_THAT(text.substr(text.size() - std::min<std::size_t>(text.size(), 80)),
                EndsWith("100000 clients listed, 100000 connected\n"));
    EXPECT_THAT(receiver_->Complete(), ElementsAre(true));
}

TEST_F(ServerSessionTest, AnAnswerWrittenInSmallPiecesWithPausesArrivesWhole) {
    // 7 bytes every 100 ms: the "g" answer takes about four seconds to come.
    LaunchSim("silent=1\npiece=7\npiece_pause_ms=100\n");
    Session().SetAnswerWaitLimit(std::chrono::minutes(1));
    Session().CommandQuery("g", receiver_);
    ASSERT_TRUE(WaitUntil([&] { return !receiver_->Texts().empty(); }, std::chrono::minutes(1)));
    const std::string text = receiver_->Texts()[0];
    EXPECT_THAT(text, StartsWith("server statistics\n"));
    EXPECT_THAT(text, EndsWith("compression: enabled true, clients only false, level 9\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << text.size() << " bytes";
    EXPECT_THAT(receiver_->Complete(), ElementsAre(true));
}

TEST_F(ServerSessionTest, AnAnswerStillGrowingWhenTheWaitRunsOutIsDeliveredUnfinished) {
    // 7 bytes every 100 ms: the client list would take about a minute.
    LaunchSim("silent=1\npiece=7\npiece_pause_ms=100\n");
    Session().SetAnswerWaitLimit(milliseconds(1500));
    const auto start = Clock::now();
    Session().CommandQuery("vc", receiver_);
    ASSERT_TRUE(receiver_->WaitForDelivery());
    EXPECT_GE(receiver_->FirstAt() - start, milliseconds(1500));
    EXPECT_THAT(receiver_->Complete(), ElementsAre(false));
    // What had come by then, from the answer's start.
    EXPECT_THAT(receiver_->Texts()[0], StartsWith("num     id"));
    EXPECT_THAT(receiver_->Texts()[0], Not(HasSubstr("clients listed")));
}

TEST_F(ServerSessionTest, LogLinesBetweenAnswersDoNotHoldUpTheAnswersEnd) {
    // Ticks more often and less often than the quiet span: neither keeps the answer growing,
    // so it never waits for the limit, set long here to tell the two apart.
    constexpr milliseconds kLimit(30000);
    for (int intervalMs : {100, 400}) {
        SCOPED_TRACE(intervalMs);
        auto receiver = std::make_shared<RecordingReceiver>();
        LaunchSim("silent=0\nlog_interval_ms=" + std::to_string(intervalMs) + "\n");
        Session().SetAnswerWaitLimit(kLimit);
        // The stand-in ticks from its start on.
        ASSERT_TRUE(WaitUntil(
            [&] { return Session().CollectedOutput().find("log: tick 2 ") != std::string::npos; }));
        const auto start = Clock::now();
        Session().CommandQuery("g", receiver);
        ASSERT_TRUE(WaitUntil([&] { return !receiver->Texts().empty(); }, 2 * kLimit));
        EXPECT_LT(receiver->FirstAt() - start, kLimit);
        EXPECT_THAT(receiver->Complete(), ElementsAre(true));
        EXPECT_THAT(receiver->Texts()[0], HasSubstr("server statistics\n"));
        EXPECT_THAT(receiver->Texts()[0], HasSubstr("level 9\n"));
        session_.reset();
    }
}

TEST_F(ServerSessionTest, TheStateSaysWhetherTheServerRunsAndHowItsRunEnded) {
    using Phase = ServerState::Phase;
    EXPECT_EQ(Session().State().phase, Phase::kNotStarted);
    struct Case {
        const char* name;
        std::string script;
        std::function<void(ServerSession&)> end;
        ServerState::Phase phase;
        std::string text;
    };
    const Case cases[] = {
        {"quit", "read line\nexit 0\n", [](ServerSession& s) { s.QuitServer(); }, Phase::kStopped,
         "stopped"},
        {"exits by itself", "exit 3\n", [](ServerSession&) {}, Phase::kEnded,
         "ended (exit code 3)"},
        {"crashes", "kill -SEGV $$\n", [](ServerSession&) {}, Phase::kEnded,
         "ended (signal SIGSEGV)"},
        {"killed from outside", "echo $$ > pid\nexec sleep 600\n",
         [this](ServerSession&) { kill(ReadPidFile(dir_.File("pid")), SIGKILL); }, Phase::kEnded,
         "ended (signal SIGKILL)"},
        {"restarted", "exec sleep 600\n", [](ServerSession& s) { s.LaunchServer(); },
         Phase::kRunning, "running since"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverExe_.Set(Script("server", c.script));
        Session().LaunchServer();
        // A child that ends at once may already be reported ended; never anything else.
        const ServerState running = Session().State();
        EXPECT_TRUE(running.phase == Phase::kRunning || running.phase == c.phase);
        EXPECT_EQ(running.since, Session().StartTime());
        c.end(Session());
        EXPECT_TRUE(WaitUntil([&] { return Session().State().phase == c.phase; }));
        EXPECT_THAT(DescribeServerState(Session().State()), StartsWith(c.text));
        session_.reset();
    }
    serverExe_.Set(dir_.File("missing"));
    Session().LaunchServer();
    EXPECT_EQ(Session().State().phase, Phase::kNotStarted);
}

TEST_F(ServerSessionTest, TheLogHoldsTheRunsLinesMarkedByStreamBetweenNotes) {
    using Stream = OutputLog::Stream;
    // The two streams are read by two threads, so the order of lines written at about the same
    // moment on both is not fixed: the talker writes its next part only once the test has seen
    // the last one arrive.
    serverExe_.Set(Script("talker",
                          "printf 'log: one\\nlog: tw'\nread go\nprintf 'o\\n'\nread go\n"
                          "printf 'bad thing\\n' >&2\nread go\nprintf 'log: three\\n'\nexit 3\n"));
    Session().LaunchServer();
    const auto lineCame = [&](const std::string& text) {
        return WaitUntil([&] {
            for (const OutputLog::Line& line : Session().Log().LinesAfter(0)) {
                if (line.text == text) {
                    return true;
                }
            }
            return false;
        });
    };
    // A line still open is in the collected output, not yet in the log.
    ASSERT_TRUE(WaitUntil([&] { return Session().CollectedOutput() == "log: one\nlog: tw"; }));
    Session().Write("go\n");
    ASSERT_TRUE(lineCame("log: two"));
    Session().Write("go\n");
    ASSERT_TRUE(lineCame("bad thing"));
    Session().Write("go\n");
    ASSERT_TRUE(WaitUntil([&] { return Session().State().phase == ServerState::Phase::kEnded; }));
    std::vector<std::pair<Stream, std::string>> lines;
    for (const OutputLog::Line& line : Session().Log().LinesAfter(0)) {
        lines.emplace_back(line.stream, line.text);
    }
    EXPECT_THAT(lines,
                ElementsAre(std::pair{Stream::kNote, "starting " + serverExe_.Get()},
                            std::pair{Stream::kOut, std::string("log: one")},
                            std::pair{Stream::kOut, std::string("log: two")},
                            std::pair{Stream::kErr, std::string("bad thing")},
                            std::pair{Stream::kOut, std::string("log: three")},
                            std::pair{Stream::kNote, std::string("eserver ended (exit code 3)")}));
}

TEST_F(ServerSessionTest, AnEmbeddedNulEndsItsPieceInTheCollectedOutputAndTheLog) {
    // One write: ten bytes, a NUL, then the rest of the first 80-byte piece, then a line in the
    // next piece. The NUL's piece ends at it, and the bytes after it in that piece are dropped.
    const std::string filler(69, 'y');
    serverExe_.Set(Script("nul", "printf '0123456789\\000" + filler + "tail\\n'\nread go\n"));
    Session().LaunchServer();
    ASSERT_TRUE(WaitUntil([&] { return Session().CollectedOutput().size() >= 15; }));
    EXPECT_EQ(Session().CollectedOutput(), "0123456789tail\n");
    std::vector<std::string> lines;
    for (const OutputLog::Line& line : Session().Log().LinesAfter(0)) {
        lines.push_back(line.text);
    }
    EXPECT_THAT(lines, ElementsAre("starting " + serverExe_.Get(), "0123456789tail"));
}

TEST_F(ServerSessionTest, TheEndOfARunIsNotedAfterItsLastLine) {
    // The stand-in writes its start-up lines and ends at once. Several sessions at a time, each
    // on a thread of its own as its owner, make the race between the end and the last read
    // likely to show.
    SimOptions("silent=0\nexit_after_ms=1\nexit_code=3\n");
    constexpr int kSessions = 8;
    constexpr int kRuns = 5;
    std::vector<std::thread> owners;
    for (int i = 0; i < kSessions; ++i) {
        owners.emplace_back([&] {
            ServerSession session(ui_, serverExe_);
            for (int run = 0; run < kRuns; ++run) {
                const std::uint64_t before = session.Log().LastNumber();
                session.LaunchServer();
                ASSERT_TRUE(
                    WaitUntil([&] { return session.State().phase == ServerState::Phase::kEnded; }));
                // Read at once: the end is told only after the run's last line is in.
                const std::vector<OutputLog::Line> lines = session.Log().LinesAfter(before);
                ASSERT_GE(lines.size(), 3u);
                EXPECT_EQ(lines.back().text, "eserver ended (exit code 3)");
                EXPECT_EQ(lines[lines.size() - 2].text, "log: port 4661 ready");
            }
        });
    }
    for (std::thread& owner : owners) {
        owner.join();
    }
}

TEST_F(ServerSessionTest, AnEndedServerIsCollectedWhileItsRunIsStillHeld) {
    struct Case {
        const char* name;
        std::string options;
        std::function<void(ServerSession&)> end;
    };
    const Case cases[] = {
        {"stopped", "silent=0\n", [](ServerSession& s) { s.QuitServer(); }},
        {"ended by itself", "silent=0\nexit_after_ms=500\nexit_code=3\n",
         [](ServerSession& s) {
             WaitUntil([&] { return s.State().phase == ServerState::Phase::kEnded; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchSim(c.options);
        const pid_t pid = SimPid();
        ASSERT_GT(pid, 0);
        c.end(Session());
        EXPECT_FALSE(Session().IsRunning());
        // No zombie waits for the next start or the end of the program.
        EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); })) << "pid " << pid;
        EXPECT_FALSE(Session().IsIdle());
        session_.reset();
    }
}

}  // namespace
}  // namespace tolvar
