// The real program's life on a desktop, against the stand-in server: the signals of a logout or
// a kill run the closing sequence, a second start brings the first forward and ends without a
// word, and a flood of connections to the raise socket holds no more than a few descriptors.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"
#include "platform/MessageBoxes.h"
#include "system/InstanceChecker.h"
#include "system/InstanceRaiser.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using test::StartedProgram;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kLimit = 60s;  // for what takes a moment; only a broken program needs it
constexpr char kServerName[] = "Signal server";

// A server folder with the stand-in, its own runtime, configuration and home directories, and
// the file in which the stand-in records what it was sent.
class ProgramLifeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-sim"));
        WriteSettings();
    }

    // The settings file, with the server's name.
    void WriteSettings() const {
        test::WriteFile(server_.File("tolvar.ini"),
                        std::string("[server]\r\nname=") + kServerName +
                            "\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n");
    }

    std::unique_ptr<StartedProgram> Start(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment = {},
                                          unsigned long fileLimit = 0) const {
        std::vector<std::string> argv = {test::BinDir() + "/tolvar"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        StartedProgram::Options options;
        options.environment = {"QT_QPA_PLATFORM=offscreen",
                               "TOLVAR_REPORT_FIRST_PAINT=1",
                               "XDG_RUNTIME_DIR=" + runtime_.Path(),
                               "XDG_CONFIG_HOME=" + config_.Path(),
                               "HOME=" + home_.Path(),
                               "LANG=C.UTF-8",
                               "LANGUAGE=",
                               "LC_ALL=",
                               "TOLVAR_SIM_RECORD=" + Record()};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.directory = server_.Path();
        options.fileLimit = fileLimit;
        return std::make_unique<StartedProgram>(argv, options);
    }

    // The program with its window up and the stand-in started by it; the stand-in's number.
    pid_t StartWithServer(std::unique_ptr<StartedProgram>& program,
                          const std::vector<std::string>& environment = {},
                          unsigned long fileLimit = 0) const {
        program = Start({"--start", server_.Path()}, environment, fileLimit);
        if (!program->WaitForOutput("first paint\n", kLimit)) {
            ADD_FAILURE() << "no window: " << program->Output();
            return -1;
        }
        pid_t server = -1;
        program->WaitFor(
            [&] {
                for (pid_t child : StartedProgram::ChildrenOf(program->Pid())) {
                    if (StartedProgram::NameOf(child) == "eserver-sim") {
                        server = child;
                    }
                }
                return server > 0 || program->Ended();
            },
            kLimit);
        if (server <= 0) {
            ADD_FAILURE() << "the server was not started: " << program->Output();
        }
        return server;
    }

    std::string Record() const { return home_.File("received"); }
    std::string Received() const {
        return test::FileExists(Record()) ? test::ReadFile(Record()) : std::string();
    }
    std::string SocketPath() const {
        return InstanceChecker(kApplicationTitle, runtime_.Path()).SocketPath();
    }

    test::TempDir server_;
    test::TempDir runtime_;
    test::TempDir config_;
    test::TempDir home_;
};

// As a logout, a kill or Ctrl+C in the terminal ends it: the page's values go back into the
// file, eserver is told "quit" and has ended, and the program ends normally.
TEST_F(ProgramLifeTest, ATerminatingSignalRunsTheClosingSequence) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(Record());
        WriteSettings();
        std::unique_ptr<StartedProgram> program;
        const pid_t server = StartWithServer(program);
        ASSERT_GT(server, 0);
        // The file goes, so what it holds afterwards is what the closing sequence wrote from the
        // page. (A change another editor made to a key the page left alone would stay.)
        std::filesystem::remove(server_.File("tolvar.ini"));

        program->Signal(signal);
        EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
        EXPECT_THAT(Received(), HasSubstr("quit\n"));
        EXPECT_THAT(test::ReadFile(server_.File("tolvar.ini")),
                    HasSubstr(std::string("name=") + kServerName));
        EXPECT_NE(::kill(server, 0), 0) << "eserver still runs";
    }
}

// The close waits for eserver's own end; more signals meanwhile (an impatient logout, Ctrl+C
// pressed again) do not cut it short.
TEST_F(ProgramLifeTest, MoreSignalsWhileEserverStopsDoNotCutTheCloseShort) {
    constexpr auto kQuitDelay = 2000ms;
    std::unique_ptr<StartedProgram> program;
    const pid_t server = StartWithServer(
        program, {"TOLVAR_SIM_QUIT_DELAY_MS=" + std::to_string(kQuitDelay.count())});
    ASSERT_GT(server, 0);
    const auto signalled = std::chrono::steady_clock::now();
    program->Signal(SIGTERM);
    ASSERT_TRUE(program->WaitFor(
        [&] { return Received().find("quit\n") != std::string::npos || program->Ended(); }, kLimit))
        << program->Output();
    ASSERT_THAT(Received(), HasSubstr("quit\n")) << program->Output();
    program->Signal(SIGTERM);
    program->Signal(SIGINT);
    program->Signal(SIGHUP);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_GE(std::chrono::steady_clock::now() - signalled, kQuitDelay)
        << "the program ended before eserver did";
    EXPECT_NE(::kill(server, 0), 0);
}

// Nobody is there to press Escape in the stopping dialog: a server that ignores "quit" is
// waited for a while only, then ended with the window.
TEST_F(ProgramLifeTest, AServerThatIgnoresQuitIsEndedAfterAWhile) {
    std::unique_ptr<StartedProgram> program;
    const pid_t server = StartWithServer(program, {"TOLVAR_SIM_IGNORE_QUIT=1"});
    ASSERT_GT(server, 0);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_THAT(Received(), HasSubstr("quit\n"));
    EXPECT_NE(::kill(server, 0), 0) << "eserver still runs";
}

// Two real starts: the second brings the first window forward and ends at once, with no box
// (the box would be a window of its own, painted).
TEST_F(ProgramLifeTest, ASecondStartBringsTheFirstForwardAndEndsWithoutABox) {
    std::unique_ptr<StartedProgram> first = Start({server_.Path()});
    ASSERT_TRUE(first->WaitForOutput("first paint\n", kLimit)) << first->Output();

    std::unique_ptr<StartedProgram> second = Start({server_.Path()});
    ASSERT_TRUE(second->WaitFor(
        [&] {
            return second->Ended() || second->Output().find("first paint") != std::string::npos;
        },
        kLimit));
    EXPECT_TRUE(second->Ended()) << "the second start shows a window: " << second->Output();
    EXPECT_EQ(second->ExitCode(), 0) << second->Output();
    EXPECT_FALSE(first->Ended()) << first->Output();
}

// Connections that never finish their request, as a stuck or hostile local program opens them,
// under the usual limit of 1,024 descriptors: the program holds only a few of them at a time,
// a proper request still brings the window forward, and the program still closes properly.
TEST_F(ProgramLifeTest, IdleAndHalfWrittenRaiseConnectionsHoldOnlyAFewDescriptors) {
    constexpr int kConnections = 2000;
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_cur < kConnections + 200) {
        own.rlim_cur = std::min<rlim_t>(own.rlim_max, kConnections + 200);
        ::setrlimit(RLIMIT_NOFILE, &own);
    }
    if (own.rlim_cur < kConnections + 200) {
        GTEST_SKIP() << "this process may not open " << kConnections << " descriptors";
    }
    std::unique_ptr<StartedProgram> program;
    const pid_t server = StartWithServer(program, {}, 1024);
    ASSERT_GT(server, 0);
    const int before = StartedProgram::OpenDescriptors(program->Pid());
    ASSERT_GT(before, 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // For a while, as many connections as the program takes, every other one with half a
    // request; they stay open on this side.
    std::vector<int> held;
    int most = before;
    const auto until = std::chrono::steady_clock::now() + 2s;
    for (int attempt = 0;
         static_cast<int>(held.size()) < kConnections && std::chrono::steady_clock::now() < until;
         ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);  // its queue is full: some of those held have to go first
            ::usleep(1000);
        } else {
            if (held.size() % 2 == 1) {
                EXPECT_EQ(::send(fd, "rai", 3, MSG_NOSIGNAL), 3);
            }
            held.push_back(fd);
        }
        if (attempt % 50 == 0) {
            most = std::max(most, StartedProgram::OpenDescriptors(program->Pid()));
        }
    }
    most = std::max(most, StartedProgram::OpenDescriptors(program->Pid()));
    EXPECT_LE(most - before, 16) << held.size() << " connections made";

    EXPECT_TRUE(InstanceRaiser::AskToRaise(path)) << "a proper request is answered";
    for (int fd : held) {
        ::close(fd);
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_THAT(Received(), HasSubstr("quit\n"));
}

}  // namespace
}  // namespace tolvar
