#include "console/ConsoleRedirector.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "ConsoleFixture.h"
#include "fixtures/Files.h"

namespace tolvar {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::ConsoleFixture;
using test::FileExists;
using test::OpenFdCount;
using test::ProcessGone;
using test::ThreadCount;
using test::WaitUntil;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every notification, as a derived class must: it closes in its own destructor.
class RecordingRedirector : public ConsoleRedirector {
  public:
    ~RecordingRedirector() override {
        if (!IsIdle()) {
            Close();
        }
    }

    std::vector<std::string> Out() const { return Locked(out_); }
    std::vector<std::string> Err() const { return Locked(err_); }
    std::vector<std::string> Started() const { return Locked(started_); }
    int Terminations() const {
        std::lock_guard lock(mutex_);
        return terminations_;
    }
    std::string AllOut() const {
        std::string all;
        for (const std::string& piece : Out()) {
            all += piece;
        }
        return all;
    }
    bool WaitForOut(const std::string& text) const {
        return WaitUntil([&] { return AllOut().find(text) != std::string::npos; });
    }
    bool WaitForTerminations(int count) const {
        return WaitUntil([&] { return Terminations() >= count; });
    }

  protected:
    void OnChildStarted(const std::string& commandLine) override { Add(started_, commandLine); }
    void OnChildStdOut(const std::string& text) override { Add(out_, text); }
    void OnChildStdErr(const std::string& text) override { Add(err_, text); }
    void OnChildTerminate() override {
        std::lock_guard lock(mutex_);
        ++terminations_;
    }

  private:
    void Add(std::vector<std::string>& list, const std::string& text) {
        std::lock_guard lock(mutex_);
        list.push_back(text);
    }
    std::vector<std::string> Locked(const std::vector<std::string>& list) const {
        std::lock_guard lock(mutex_);
        return list;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> out_;
    std::vector<std::string> err_;
    std::vector<std::string> started_;
    int terminations_ = 0;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

using ConsoleRedirectorTest = ConsoleFixture;

TEST_F(ConsoleRedirectorTest, HandsOnOutputInPiecesOfAtMost80Bytes) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("two-hundred", "printf '%s' '" + text + "'\n"), false));
    ASSERT_TRUE(redirector.WaitForOut(text.substr(190)));

    std::vector<std::string> pieces = redirector.Out();
    EXPECT_GE(pieces.size(), 3u);
    for (const std::string& piece : pieces) {
        EXPECT_GE(piece.size(), 1u);
        EXPECT_LE(piece.size(), 80u);
    }
    EXPECT_EQ(redirector.AllOut(), text);
    EXPECT_THAT(redirector.Err(), IsEmpty());
}

TEST_F(ConsoleRedirectorTest, StandardErrorReachesOnlyTheErrorNotification) {
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("err", "printf 'oops\\n' >&2\n"), false));
    ASSERT_TRUE(redirector.WaitForTerminations(1));
    ASSERT_TRUE(WaitUntil([&] { return !redirector.StdOutOpen(); }));
    redirector.Close();

    EXPECT_THAT(redirector.Err(), ElementsAre("oops\n"));
    EXPECT_THAT(redirector.Out(), IsEmpty());
}

TEST_F(ConsoleRedirectorTest, ChildEndingByItselfIsReportedOnceAfterItsLastOutputAndCollected) {
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("bye", "echo $$ > pid\nprintf 'last words\\n'\n"), false));
    pid_t pid = ReadPidFile(dir_.File("pid"));
    ASSERT_TRUE(redirector.WaitForTerminations(1));
    // Everything the child wrote before it ended has come by the time its end is told.
    EXPECT_EQ(redirector.AllOut(), "last words\n");
    EXPECT_FALSE(redirector.IsRunning());
    EXPECT_EQ(redirector.EndOfChild(), (ChildEnd{ChildEnd::Kind::kExited, 0}));
    EXPECT_TRUE(WaitUntil([&] { return !redirector.StdOutOpen(); }));
    // Collected while the run is still held: no zombie waits for Close.
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(redirector.IsIdle());

    redirector.Close();
    EXPECT_EQ(redirector.Terminations(), 1);
    EXPECT_EQ(redirector.EndOfChild(), std::nullopt);
}

TEST_F(ConsoleRedirectorTest, CloseKillsARunningChildAndReleasesEverything) {
    std::string script = Script("sleeper", "echo $$ > pid\nexec sleep 30\n");
    int threadsBefore = ThreadCount();
    int fdsBefore = OpenFdCount();
    pid_t pid = -1;
    {
        RecordingRedirector redirector;
        ASSERT_TRUE(redirector.Open(script, false));
        pid = ReadPidFile(dir_.File("pid"));
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(redirector.IsRunning());
        EXPECT_EQ(ThreadCount(), threadsBefore + 3);
        EXPECT_EQ(redirector.Terminations(), 0);

        auto start = Clock::now();
        redirector.Close();
        auto took = Clock::now() - start;
        EXPECT_GE(took, milliseconds(800));
        EXPECT_LT(took, milliseconds(8000));
        EXPECT_EQ(redirector.Terminations(), 1);
        EXPECT_FALSE(redirector.IsRunning());
        EXPECT_TRUE(redirector.IsIdle());
    }
    EXPECT_TRUE(ProcessGone(pid)) << "killed and collected, no zombie";
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(OpenFdCount(), fdsBefore);
}

TEST_F(ConsoleRedirectorTest, ProgramThatCannotStartIsReportedWithoutThreads) {
    test::WriteFile(dir_.File("plain-file"), "#!/bin/sh\necho no\n");  // not executable
    const std::vector<std::string> commandLines = {
        dir_.File("missing"),
        dir_.File("plain-file"),
        "missing; touch pwned",  // a file name, never a shell command
        "",
    };
    for (const std::string& commandLine : commandLines) {
        SCOPED_TRACE(commandLine);
        int threadsBefore = ThreadCount();
        RecordingRedirector redirector;
        EXPECT_FALSE(redirector.Open(commandLine, true));
        EXPECT_THAT(redirector.Out(), ElementsAre("Unable to start " + commandLine + "\n"));
        EXPECT_THAT(redirector.Started(), IsEmpty());
        EXPECT_FALSE(redirector.IsRunning());
        EXPECT_EQ(ThreadCount(), threadsBefore);
        redirector.Close();
        EXPECT_EQ(redirector.Terminations(), 0);
    }
    EXPECT_FALSE(FileExists(dir_.File("pwned")));
}

TEST_F(ConsoleRedirectorTest, PathWithBlanksIsStartedAsItStands) {
    std::filesystem::create_directory(dir_.File("with blanks"));
    std::string path = Script("with blanks/run me", "printf 'started\\n'\n");
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(path, false));
    EXPECT_THAT(redirector.Started(), ElementsAre(path));
    EXPECT_TRUE(redirector.WaitForOut("started\n"));
}

TEST_F(ConsoleRedirectorTest, WriteReachesTheChildOnlyWhileARunIsHeld) {
    RecordingRedirector redirector;
    redirector.Write("before open\n");
    ASSERT_TRUE(redirector.Open(Script("echo", "exec cat\n"), false));
    redirector.Write("");
    redirector.Write("one\n");
    redirector.Write("two\n");
    ASSERT_TRUE(redirector.WaitForOut("two\n"));
    EXPECT_EQ(redirector.AllOut(), "one\ntwo\n");
    redirector.Close();
    redirector.Write("after close\n");
    EXPECT_EQ(redirector.AllOut(), "one\ntwo\n");
}

TEST_F(ConsoleRedirectorTest, WriteToAGoneChildRaisesNoSigpipe) {
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("gone", "exit 0\n"), false));
    ASSERT_TRUE(redirector.WaitForTerminations(1));
    // The default action of SIGPIPE would end this test program right here.
    redirector.Write(std::string(100000, 'x'));
    redirector.Write("again\n");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST_F(ConsoleRedirectorTest, WritesFromSeveralThreadsNeverInterleave) {
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("echo", "exec cat\n"), false));
    // Far longer than the input pipe holds, so every text takes several partial writes.
    constexpr int kThreads = 4;
    constexpr int kTexts = 10;
    constexpr std::size_t kLength = 20000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&redirector, t] {
            for (int i = 0; i < kTexts; ++i) {
                redirector.Write(std::string(kLength, static_cast<char>('A' + t)) + "\n");
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    ASSERT_TRUE(
        WaitUntil([&] { return redirector.AllOut().size() == kThreads * kTexts * (kLength + 1); }));
    std::vector<std::string> lines = Lines(redirector.AllOut());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kTexts));
    for (const std::string& line : lines) {
        EXPECT_EQ(line, std::string(kLength, line[0]));
    }
}

TEST_F(ConsoleRedirectorTest, SecondOpenAfterAnEndReleasesTheFirstRun) {
    int threadsBefore = ThreadCount();
    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("first", "printf 'one\\n'\n"), false));
    ASSERT_TRUE(redirector.WaitForTerminations(1));
    ASSERT_TRUE(redirector.WaitForOut("one\n"));

    auto start = Clock::now();
    ASSERT_TRUE(redirector.Open(Script("second", "printf 'two\\n'\nexec sleep 30\n"), false));
    EXPECT_GE(Clock::now() - start, milliseconds(800)) << "the first run was closed first";
    ASSERT_TRUE(redirector.WaitForOut("two\n"));
    EXPECT_EQ(redirector.AllOut(), "one\ntwo\n");
    EXPECT_EQ(redirector.Started().size(), 2u);
    EXPECT_TRUE(redirector.IsRunning());
    EXPECT_EQ(ThreadCount(), threadsBefore + 3);
    EXPECT_EQ(redirector.Terminations(), 1);

    redirector.Close();
    EXPECT_EQ(redirector.Terminations(), 2);
}

TEST_F(ConsoleRedirectorTest, CloseWithoutARunTakesOnlyTheFixedSleeps) {
    RecordingRedirector redirector;
    auto start = Clock::now();
    redirector.Close();
    auto took = Clock::now() - start;
    EXPECT_GE(took, milliseconds(800));
    EXPECT_LT(took, milliseconds(5000));
    EXPECT_EQ(redirector.Terminations(), 0);
    EXPECT_THAT(redirector.Out(), IsEmpty());
    EXPECT_THAT(redirector.Started(), IsEmpty());
}

TEST_F(ConsoleRedirectorTest, GrandchildHoldingThePipesDoesNotHoldUpClose) {
    int threadsBefore = ThreadCount();
    RecordingRedirector redirector;
    ASSERT_TRUE(
        redirector.Open(Script("parent", "sleep 30 &\necho $! > grandchild\nexit 0\n"), false));
    pid_t grandchild = ReadPidFile(dir_.File("grandchild"));
    ASSERT_TRUE(redirector.WaitForTerminations(1));
    // The child is gone, but its child keeps the output pipe open.
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(redirector.StdOutOpen());

    auto start = Clock::now();
    redirector.Close();
    EXPECT_LT(Clock::now() - start, milliseconds(8000));
    EXPECT_EQ(ThreadCount(), threadsBefore);
    test::KillStray(grandchild);
}

// Counts the output without keeping it, for a child that never stops writing, and takes its
// time over each read, so that the child always keeps the pipe full.
class CountingRedirector : public ConsoleRedirector {
  public:
    ~CountingRedirector() override {
        if (!IsIdle()) {
            Close();
        }
    }
    long long Bytes() const { return bytes_.load(); }

  protected:
    void OnChildStdOutRead(std::string_view bytes) override {
        bytes_.fetch_add(static_cast<long long>(bytes.size()));
        std::this_thread::sleep_for(milliseconds(1));
    }

  private:
    std::atomic<long long> bytes_{0};
};

TEST_F(ConsoleRedirectorTest, CloseEndsAReaderThatNeverFindsThePipeEmpty) {
    int threadsBefore = ThreadCount();
    CountingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("endless", "exec yes 0123456789abcdef\n"), false));
    ASSERT_TRUE(WaitUntil([&] { return redirector.Bytes() > 1024 * 1024; }));

    auto start = Clock::now();
    redirector.Close();
    EXPECT_LT(Clock::now() - start, milliseconds(8000));
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_FALSE(redirector.StdOutOpen());
}

TEST_F(ConsoleRedirectorTest, ChildInheritsNoOtherDescriptorOfTheProgram) {
    // An inheritable descriptor, as any other part of the program might leave one open.
    int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    ASSERT_EQ(dup2(stray, 100), 100);
    close(stray);

    RecordingRedirector redirector;
    ASSERT_TRUE(redirector.Open(Script("fds", "exec ls /proc/self/fd\n"), false));
    ASSERT_TRUE(WaitUntil([&] { return !redirector.StdOutOpen(); }));
    redirector.Close();
    close(100);
    // ls itself holds 3 for the directory it lists.
    EXPECT_THAT(Lines(redirector.AllOut()), ElementsAre("0", "1", "2", "3"));
}

TEST_F(ConsoleRedirectorTest, ChildStartsInItsOwnSessionWithDefaultSignals) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGHUP, &ignore, &previousAction);

    RecordingRedirector redirector;
    // Read by a process that the script became through exec, not by a child the shell forks:
    // the shell blocks every signal for a moment around its own forks.
    bool opened = redirector.Open(
        Script("status", "echo $$ > pid\nexec cat /proc/self/status /proc/self/stat\n"), false);
    sigaction(SIGHUP, &previousAction, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ASSERT_TRUE(opened);
    pid_t pid = ReadPidFile(dir_.File("pid"));
    ASSERT_TRUE(WaitUntil([&] { return !redirector.StdOutOpen(); }));

    std::string blockedSignals;
    std::string ignoredSignals;
    std::vector<std::string> lines = Lines(redirector.AllOut());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        if (line.rfind("SigBlk:\t", 0) == 0) {
            blockedSignals = line.substr(8);
        } else if (line.rfind("SigIgn:\t", 0) == 0) {
            ignoredSignals = line.substr(8);
        }
    }
    EXPECT_EQ(blockedSignals, "0000000000000000");
    // The C library keeps its two private signals below SIGRTMIN ignored across a spawn; a
    // program built on it sets them up again. Every signal a program can use is at default.
    unsigned long long reserved = 0;
    for (int sig = 32; sig < SIGRTMIN; ++sig) {
        reserved |= 1ull << (sig - 1);
    }
    ASSERT_FALSE(ignoredSignals.empty());
    EXPECT_EQ(std::stoull(ignoredSignals, nullptr, 16) & ~reserved, 0u) << ignoredSignals;

    // /proc/self/stat after the name: state, parent, group, session, terminal.
    std::istringstream stat(lines.back().substr(lines.back().rfind(')') + 1));
    std::string state, parent, group, session, terminal;
    stat >> state >> parent >> group >> session >> terminal;
    EXPECT_EQ(session, std::to_string(pid)) << "leads a session of its own";
    EXPECT_EQ(terminal, "0") << "no controlling terminal";
}

}  // namespace
}  // namespace tolvar
