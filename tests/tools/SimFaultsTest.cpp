// The stand-in server's faults on request: late, cut or flooding output, error text, refusing
// to end, ending by itself or crashing. Waits are short; time bounds are lower bounds, with
// upper bounds only where a broken option would otherwise hang for seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "SimSession.h"
#include "fixtures/Files.h"

namespace tolvar::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWaitMs = 10000;

milliseconds Since(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration_cast<milliseconds>(end - start);
}

TEST(SimFaults, DelayHoldsBackTheFirstByteOfEveryAnswer) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_DELAY_MS=60"}));
    for (const char* command : {"g\n", "maxClients=5\n"}) {
        const std::size_t before = sim.child.OutChunks().size();
        const auto sent = Clock::now();
        sim.child.Write(command);
        ASSERT_TRUE(sim.child.ReadUntil(
            [&](const std::string&) { return sim.child.OutChunks().size() > before; }, kWaitMs));
        EXPECT_GE(Since(sent, sim.child.OutChunks()[before].at), milliseconds(60)) << command;
    }
}

TEST(SimFaults, PiecesArriveWithPausesBetween) {
    SimSession sim;
    ASSERT_TRUE(
        sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_PIECE=7", "TOLVAR_SIM_PIECE_PAUSE_MS=40"}));
    const auto sent = Clock::now();
    sim.child.Write("maxClients=300\n");  // "set maxClients=300\n": 19 bytes, three pieces
    ASSERT_TRUE(sim.child.WaitForOutput("set maxClients=300\n", kWaitMs)) << sim.child.Out();
    const std::vector<ReadChunk>& chunks = sim.child.OutChunks();
    EXPECT_GE(Since(sent, chunks.back().at), milliseconds(80));
    EXPECT_GE(chunks.size(), 2u);
    EXPECT_LE(chunks.front().bytes, 7u);
    EXPECT_EQ(sim.child.Out(), "set maxClients=300\n");
}

TEST(SimFaults, ErrorTextComesInOneWrite) {
    struct Case {
        std::string option;
        std::string expected;
    };
    const Case cases[] = {
        {"TOLVAR_SIM_STDERR=first\\nsecond\\tcolumn \\\\ end\\q",
         "first\nsecond\tcolumn \\ end\\q"},
        {"TOLVAR_SIM_STDERR_BYTES=3000", std::string(3000, 'E')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SimSession sim;
        ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", c.option}));
        ASSERT_TRUE(sim.Quit());
        EXPECT_EQ(sim.child.Err(), c.expected);
        ASSERT_FALSE(sim.child.ErrChunks().empty());
        // One write of less than a pipe's atomic size reaches the first read whole.
        EXPECT_EQ(sim.child.ErrChunks().front().bytes, c.expected.size());
    }
}

TEST(SimFaults, ErrorTextMayComeFromTheSimSection) {
    SimSession sim;
    sim.WriteIni("[sim]\nstderr=disk full\\n\nsilent=1\n");
    ASSERT_TRUE(sim.Start({}));
    ASSERT_TRUE(sim.Quit());
    EXPECT_EQ(sim.child.Err(), "disk full\n");
}

TEST(SimFaults, FloodWritesExactlyThatManyBytesOfLines) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_FLOOD=300001"}));
    ASSERT_TRUE(sim.Quit());
    const std::string& out = sim.child.Out();
    ASSERT_EQ(out.size(), 300001u);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.rfind("flood ", 0), 0u);
    EXPECT_EQ(out.find('['), std::string::npos);
    EXPECT_EQ(ExitCodeOf(sim.child.Status()), 0);
}

TEST(SimFaults, IgnoredQuitIsRecordedAndTheServerAnswersOn) {
    SimSession sim;
    const std::string record = sim.dir.File("received.txt");
    ASSERT_TRUE(sim.Start(
        {"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_IGNORE_QUIT=1", "TOLVAR_SIM_RECORD=" + record}));
    sim.child.Write("quit\n");
    EXPECT_EQ(sim.Query("maxClients=9"), "set maxClients=9\n");
    EXPECT_EQ(ReadFile(record), "quit\nmaxClients=9\nend-of-query-1\n");
    // Not even the end of its input ends it; only a kill does (the session's end sees to it).
    sim.child.CloseInput();
    EXPECT_FALSE(sim.child.WaitForExit(50));
    sim.child.Kill();
    EXPECT_EQ(SignalOf(sim.child.Status()), SIGKILL);
}

TEST(SimFaults, QuitEndsAfterTheDelayWithTheChosenCode) {
    SimSession sim;
    ASSERT_TRUE(sim.Start(
        {"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_QUIT_DELAY_MS=70", "TOLVAR_SIM_EXIT_CODE=7"}));
    const auto sent = Clock::now();
    sim.child.Write("quit\n");
    ASSERT_TRUE(sim.child.WaitForExit(kWaitMs));
    EXPECT_GE(Since(sent, Clock::now()), milliseconds(70));
    EXPECT_EQ(ExitCodeOf(sim.child.Status()), 7);
}

TEST(SimFaults, EndOfInputEndsLikeQuit) {
    SimSession sim;
    const std::string record = sim.dir.File("received.txt");
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_EXIT_CODE=3", "TOLVAR_SIM_RECORD=" + record}));
    sim.child.Write("g\nmaxClients=4");  // the last line has no line feed
    sim.child.CloseInput();
    ASSERT_TRUE(sim.child.WaitForExit(kWaitMs));
    EXPECT_EQ(ExitCodeOf(sim.child.Status()), 3);
    EXPECT_NE(sim.child.Out().find("set maxClients=4\n"), std::string::npos);
    EXPECT_EQ(ReadFile(record), "g\nmaxClients=4\n");
}

TEST(SimFaults, CrashWritesHalfTheAnswerThenAborts) {
    for (const char* command : {"vs", "vc", "vs working"}) {
        SCOPED_TRACE(command);
        SimSession whole;
        ASSERT_TRUE(whole.Start({"TOLVAR_SIM_SILENT=1"}));
        const std::string answer = whole.Query(command);

        SimSession crashing;
        const std::string word = std::string(command).substr(0, 2);
        ASSERT_TRUE(crashing.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_CRASH=" + word}));
        crashing.child.Write(std::string(command) + "\n");
        ASSERT_TRUE(crashing.child.WaitForExit(kWaitMs));
        EXPECT_EQ(SignalOf(crashing.child.Status()), SIGABRT);
        EXPECT_EQ(crashing.child.Out(), answer.substr(0, answer.size() / 2));
        EXPECT_FALSE(FileExists(crashing.dir.File("core")));
    }
}

TEST(SimFaults, CrashOnStatisticsSparesOtherCommands) {
    SimSession sim;
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_CRASH=g"}));
    EXPECT_NE(sim.Query("vc 1").find("1 clients listed"), std::string::npos);
    const std::size_t before = sim.child.Out().size();
    sim.child.Write("g\n");
    ASSERT_TRUE(sim.child.WaitForExit(kWaitMs));
    EXPECT_EQ(SignalOf(sim.child.Status()), SIGABRT);
    const std::string cut = sim.child.Out().substr(before);
    EXPECT_EQ(cut.rfind("server statistics\n", 0), 0u) << cut;
    EXPECT_EQ(cut.find("compression:"), std::string::npos) << cut;
}

TEST(SimFaults, ExitAfterEndsByItselfAlsoDuringAnAnswerDelay) {
    SimSession idle;
    const auto started = Clock::now();
    ASSERT_TRUE(idle.Start({"TOLVAR_SIM_EXIT_AFTER_MS=60", "TOLVAR_SIM_EXIT_CODE=4"}));
    ASSERT_TRUE(idle.child.WaitForExit(kWaitMs));
    EXPECT_GE(Since(started, Clock::now()), milliseconds(60));
    EXPECT_EQ(ExitCodeOf(idle.child.Status()), 4);

    SimSession answering;
    ASSERT_TRUE(answering.Start(
        {"TOLVAR_SIM_SILENT=1", "TOLVAR_SIM_EXIT_AFTER_MS=60", "TOLVAR_SIM_DELAY_MS=60000"}));
    answering.child.Write("g\n");
    ASSERT_TRUE(answering.child.WaitForExit(kWaitMs));
    EXPECT_EQ(ExitCodeOf(answering.child.Status()), 0);
    EXPECT_EQ(answering.child.Out(), "");
}

TEST(SimFaults, PeriodicLogLines) {
    SimSession sim;
    const auto started = Clock::now();
    ASSERT_TRUE(sim.Start({"TOLVAR_SIM_LOG_INTERVAL_MS=20"}));
    ASSERT_TRUE(sim.child.WaitForOutput("log: tick 3 ", kWaitMs)) << sim.child.Out();
    EXPECT_GE(Since(started, Clock::now()), milliseconds(60));
    EXPECT_NE(sim.child.Out().find("log: tick 1 uptime 0s\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvar::test
