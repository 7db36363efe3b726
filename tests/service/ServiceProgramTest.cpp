// The real tolvard on a temporary server folder with the stand-in server, without a display:
// it starts eserver, stops it with "quit" on a signal, restarts it after an end nobody asked
// for until the rule gives up, refuses a second service on the folder, tells systemd through a
// notify socket of the test's own, reads its settings again on SIGHUP, and leaves no eserver
// behind when it is killed.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NotifySocket.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using test::NotifySocket;
using test::StartedProgram;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kLimit = 60s;  // for what takes a moment; only a broken program needs it
constexpr char kStarted[] = "eserver started: ";
constexpr char kGivenUp[] = "it is not started again automatically";

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Gone, or a zombie that nobody has collected yet: either way it runs no more.
bool Gone(pid_t pid) {
    if (::kill(pid, 0) != 0) {
        return true;
    }
    const std::string text = test::ReadProcFile(pid, "stat");
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0;
}

class ServiceProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-sim"));
    }

    void WriteSettings(const std::string& more = "") const {
        test::WriteFile(server_.File("tolvar.ini"),
                        "[server]\r\nname=Service server\r\n[Control]\r\nserverExe=eserver-sim\r\n"
                        "stay=0\r\n" +
                            more);
    }

    // tolvard on the server's folder, started elsewhere, without a display or systemd.
    std::unique_ptr<StartedProgram> Start(const std::vector<std::string>& environment = {},
                                          std::vector<std::string> arguments = {}) const {
        if (arguments.empty()) {
            arguments = {server_.Path()};
        }
        std::vector<std::string> argv = {test::BinDir() + "/tolvard"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        StartedProgram::Options options;
        options.environment = {
            "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "NOTIFY_SOCKET=", "WATCHDOG_USEC=",
            "WATCHDOG_PID=", "JOURNAL_STREAM=", "HOME=" + home_.Path(),
            "XDG_CONFIG_HOME=" + home_.Path(), "XDG_RUNTIME_DIR=" + home_.Path(), "LANG=C.UTF-8",
            "TOLVAR_SIM_RECORD=" + Record(),
            // No API unless a test asks for one, so services of tests
            // running side by side never meet on its port.
            "TOLVARD_LISTEN=off"};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.directory = home_.Path();
        return std::make_unique<StartedProgram>(argv, options);
    }

    // The stand-in the service runs now, once it runs; -1 when none came.
    static pid_t StandIn(StartedProgram& program) {
        pid_t server = -1;
        program.WaitFor(
            [&] {
                for (pid_t child : StartedProgram::ChildrenOf(program.Pid())) {
                    if (StartedProgram::NameOf(child) == "eserver-sim") {
                        server = child;
                    }
                }
                return server > 0 || program.Ended();
            },
            kLimit);
        return server;
    }

    std::string Record() const { return home_.File("received"); }
    std::string Received() const {
        return test::FileExists(Record()) ? test::ReadFile(Record()) : std::string();
    }

    test::TempDir server_;
    test::TempDir home_;
};

TEST_F(ServiceProgramTest, CommandLineAndFolderRefusals) {
    test::TempDir empty;
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: tolvard [options] DIRECTORY"},
        {{"--version"}, 0, "tolvard (Tolvar-Control) "},
        {{"-V", "--", "-x"}, 0, "tolvard (Tolvar-Control) "},
        {{"--"}, 2, "the server's folder is missing"},
        {{"--bogus", server_.Path()}, 2, "unknown option '--bogus'"},
        {{server_.Path(), empty.Path()}, 2, "one too many"},
        {{server_.File("nowhere")}, 3, "cannot be entered: No such file or directory"},
        {{empty.Path()}, 4, "'eserver*' must be in the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::unique_ptr<StartedProgram> program = Start({}, c.arguments);
        EXPECT_EQ(program->WaitForExit(kLimit), c.exitCode) << program->Output();
        EXPECT_THAT(program->Output(), HasSubstr(c.text));
    }
    // A file the settings name that is not there is as missing as no eserver at all.
    test::WriteFile(empty.File("tolvar.ini"), "[Control]\r\nserverExe=eserver-gone\r\n");
    std::unique_ptr<StartedProgram> program = Start({}, {empty.Path()});
    EXPECT_EQ(program->WaitForExit(kLimit), 4) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("'eserver-gone' must be in the folder"));
}

// The service's whole life as systemd would see it: started, eserver running, stopped with
// "quit" by either signal, and no window library in the process.
TEST_F(ServiceProgramTest, StartsTheServerAndStopsItWithQuitOnASignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(Record());
        WriteSettings();
        std::unique_ptr<StartedProgram> program = Start();
        const pid_t server = StandIn(*program);
        ASSERT_GT(server, 0) << program->Output();
        ASSERT_TRUE(program->WaitForOutput(kStarted, kLimit)) << program->Output();
        const std::string maps =
            test::ReadFile("/proc/" + std::to_string(program->Pid()) + "/maps");
        EXPECT_THAT(maps, HasSubstr("libQt6Core"));
        EXPECT_THAT(maps, Not(HasSubstr("libQt6Widgets")));
        EXPECT_THAT(maps, Not(HasSubstr("libQt6Gui")));

        program->Signal(signal);
        EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
        EXPECT_EQ(Received(), "quit\n");
        EXPECT_TRUE(Gone(server));
        EXPECT_THAT(program->Output(), HasSubstr(": stopping eserver"));
        EXPECT_THAT(program->Output(), HasSubstr("eserver stopped (exit code 0)"));
        // On a terminal the lines carry no journal priority.
        EXPECT_THAT(program->Output(), Not(HasSubstr("<6>")));
    }
}

// Whether the process has taken charge of SIGTERM: blocked in its first thread or caught.
bool TakesSigterm(pid_t pid) {
    const std::string status = test::ReadProcFile(pid, "status");
    const unsigned long long bit = 1ULL << (SIGTERM - 1);
    for (const char* field : {"SigBlk:", "SigCgt:"}) {
        const std::size_t at = status.find(field);
        if (at != std::string::npos &&
            (std::stoull(status.substr(at + std::strlen(field)), nullptr, 16) & bit) != 0) {
            return true;
        }
    }
    return false;
}

// A SIGTERM at any moment of the start ends the service with exit code 0: through "quit" when
// eserver had started, at once when not, and then without starting one. Half the rounds
// start tolvard with SIGTERM blocked by its parent, so the signal waits from the exec on and
// meets the start wherever it takes charge of it; the others send it once the process has
// taken charge, after a delay that sweeps over the time to the server's start.
TEST_F(ServiceProgramTest, ASigtermAtAnyMomentOfTheStartEndsTheService) {
    WriteSettings();
    const auto began = std::chrono::steady_clock::now();
    {
        std::unique_ptr<StartedProgram> program = Start();
        ASSERT_TRUE(program->WaitForOutput(kStarted, kLimit)) << program->Output();
        program->Signal(SIGTERM);
        ASSERT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    }
    const auto startTime = std::chrono::steady_clock::now() - began;
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        const bool heldByParent = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) +
                     (heldByParent ? ", held by the parent" : ", sent"));
        std::filesystem::remove(Record());
        std::unique_ptr<StartedProgram> program;
        if (heldByParent) {
            // The child of the fork inherits this thread's mask through the exec.
            sigset_t term;
            sigset_t before;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            ::pthread_sigmask(SIG_BLOCK, &term, &before);
            program = Start();
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
            program->Signal(SIGTERM);
        } else {
            program = Start();
            ASSERT_TRUE(program->WaitFor(
                [&] { return TakesSigterm(program->Pid()) || program->Ended(); }, kLimit));
            std::this_thread::sleep_for(startTime * round / kRounds);
            program->Signal(SIGTERM);
        }
        const std::optional<int> exitCode = program->WaitForExit(kLimit);
        if (!exitCode) {
            ADD_FAILURE() << "tolvard did not end on SIGTERM:\n" << program->Output();
            continue;
        }
        EXPECT_EQ(*exitCode, 0) << program->Output();
        EXPECT_THAT(program->Output(), HasSubstr("SIGTERM: stopping eserver"));
        EXPECT_THAT(program->Output(), HasSubstr("tolvard ends"));
        if (program->Output().find(kStarted) != std::string::npos) {
            EXPECT_THAT(program->Output(), HasSubstr("eserver stopped (exit code 0)"));
            EXPECT_EQ(Received(), "quit\n");
        }
        // A signal taken before the service began: no eserver is started after it (the stand-in
        // makes its record file as it starts).
        const std::string& output = program->Output();
        const std::size_t serves = output.find("tolvard serves ");
        if (serves == std::string::npos || output.find("SIGTERM: stopping") < serves) {
            EXPECT_FALSE(test::FileExists(Record())) << output;
        }
    }
}

// The first-run rule of the window: no file gives every key's default and the start writes
// them; a file that cannot be read is left as it is.
TEST_F(ServiceProgramTest, AFolderWithoutOrWithAnUnreadableSettingsFile) {
    {
        std::unique_ptr<StartedProgram> program = Start();
        ASSERT_TRUE(program->WaitForOutput(kStarted, kLimit)) << program->Output();
        EXPECT_THAT(program->Output(), HasSubstr("no \"tolvar.ini\" here: every setting has its "
                                                 "default"));
        const std::string written = test::ReadFile(server_.File("tolvar.ini"));
        EXPECT_THAT(written, HasSubstr("serverExe=eserver-sim"));
        EXPECT_THAT(written, HasSubstr("[server]"));
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    }
    std::filesystem::remove(server_.File("tolvar.ini"));
    std::filesystem::create_directory(server_.File("tolvar.ini"));
    std::unique_ptr<StartedProgram> program = Start();
    ASSERT_TRUE(program->WaitForOutput(kStarted, kLimit)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("tolvar.ini cannot be read"));
    EXPECT_TRUE(std::filesystem::is_directory(server_.File("tolvar.ini")));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_TRUE(std::filesystem::is_directory(server_.File("tolvar.ini")));
}

// On by default for the service: each end is told with its restart, and after the rule's five
// restarts the give-up, which systemd hears as well; the service goes on running.
TEST_F(ServiceProgramTest, RestartsAfterAnUnexpectedEndUntilTheRuleGivesUp) {
    WriteSettings();
    NotifySocket notify(home_.File("notify"));
    ASSERT_TRUE(notify.Bound());
    std::unique_ptr<StartedProgram> program =
        Start({"TOLVAR_SIM_EXIT_AFTER_MS=100", "TOLVAR_SIM_EXIT_CODE=3",
               "TOLVAR_RESTART_DELAY_MS=20", "NOTIFY_SOCKET=" + notify.Path()});
    ASSERT_TRUE(program->WaitFor(
        [&] {
            notify.Drain();
            return notify.Has("STATUS=", "restarts given up") || program->Ended();
        },
        kLimit))
        << program->Output();
    ASSERT_TRUE(program->WaitForOutput(kGivenUp, kLimit)) << program->Output();
    const std::string& output = program->Output();
    EXPECT_EQ(Occurrences(output, kStarted), 6) << output;
    EXPECT_EQ(Occurrences(output, "eserver ended by itself (exit code 3). Restarting in"), 5);
    EXPECT_FALSE(program->Ended());
    EXPECT_EQ(notify.Count("READY=1"), 1);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceProgramTest, AutoRestartFalseLeavesAnEndedServerEnded) {
    WriteSettings("autoRestart=false\r\n");
    std::unique_ptr<StartedProgram> program =
        Start({"TOLVAR_SIM_EXIT_AFTER_MS=100", "TOLVAR_RESTART_DELAY_MS=20"});
    ASSERT_TRUE(program->WaitForOutput("eserver ended by itself (exit code 0).", kLimit))
        << program->Output();
    // The line that tells the end would name the restart.
    EXPECT_THAT(program->Output(), Not(HasSubstr("Restarting in")));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_EQ(Occurrences(program->Output(), kStarted), 1);
}

TEST_F(ServiceProgramTest, ASecondServiceOnTheFolderIsRefused) {
    WriteSettings();
    std::unique_ptr<StartedProgram> first = Start();
    ASSERT_TRUE(first->WaitForOutput(kStarted, kLimit)) << first->Output();
    std::unique_ptr<StartedProgram> second = Start();
    EXPECT_EQ(second->WaitForExit(kLimit), 5) << second->Output();
    EXPECT_THAT(second->Output(), HasSubstr("is already served by tolvard (process " +
                                            std::to_string(first->Pid()) + ")"));
    EXPECT_THAT(second->Output(), Not(HasSubstr(kStarted)));
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitForExit(kLimit), 0) << first->Output();
    EXPECT_EQ(Received(), "quit\n");
}

// READY once eserver runs, the watchdog at half its interval, the statistics in STATUS, and
// STOPPING at the stop, on a socket of the test's own.
TEST_F(ServiceProgramTest, TellsSystemdThroughTheNotifySocket) {
    WriteSettings("[Service]\r\nstatsSeconds=1\r\n");
    NotifySocket notify(home_.File("notify"));
    ASSERT_TRUE(notify.Bound());
    std::unique_ptr<StartedProgram> program =
        Start({"NOTIFY_SOCKET=" + notify.Path(), "WATCHDOG_USEC=200000"});
    ASSERT_TRUE(program->WaitFor(
        [&] {
            notify.Drain();
            return (notify.Count("READY=1") > 0 && notify.Count("WATCHDOG=1") >= 3 &&
                    notify.Has("STATUS=eserver running", "25 clients")) ||
                   program->Ended();
        },
        kLimit))
        << program->Output();
    EXPECT_TRUE(notify.Has("STATUS=eserver running since"));
    EXPECT_THAT(Received(), HasSubstr("g\n"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    notify.Drain();
    EXPECT_EQ(notify.Count("READY=1"), 1);
    EXPECT_EQ(notify.Count("STOPPING=1"), 1);
}

TEST_F(ServiceProgramTest, SighupReadsTheSettingsAgainAndSaysWhatChanged) {
    WriteSettings();
    std::unique_ptr<StartedProgram> program = Start();
    ASSERT_TRUE(program->WaitForOutput(kStarted, kLimit)) << program->Output();
    WriteSettings("consoleLines=500\r\n[Service]\r\nstatsSeconds=3\r\n");
    program->Signal(SIGHUP);
    EXPECT_TRUE(program->WaitForOutput(
        "SIGHUP: settings read again: statsSeconds 10 -> 3, consoleLines 100000 -> 500", kLimit))
        << program->Output();
    program->Signal(SIGHUP);
    EXPECT_TRUE(program->WaitForOutput("SIGHUP: settings read again, nothing changed", kLimit))
        << program->Output();
    // The running server is not touched.
    EXPECT_EQ(Occurrences(program->Output(), kStarted), 1);
    EXPECT_EQ(Received(), "");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

// The kernel kills the server with the service (the parent-death signal), and the lock goes
// with the process, so the next start finds the folder free. The stand-in never reads
// its input and writes nothing, so neither the end of its input nor a broken pipe ends it.
TEST_F(ServiceProgramTest, KillNineLeavesNoServerAndNoLockBehind) {
    WriteSettings();
    std::unique_ptr<StartedProgram> program = Start({"TOLVAR_SIM_DEAF=1"});
    const pid_t server = StandIn(*program);
    ASSERT_GT(server, 0) << program->Output();
    program->Signal(SIGKILL);
    ASSERT_EQ(program->WaitForExit(kLimit), -1);
    if (!program->WaitFor([&] { return Gone(server); }, kLimit)) {
        ADD_FAILURE() << "eserver still runs";
        ::kill(server, SIGKILL);
    }

    std::unique_ptr<StartedProgram> next = Start();
    EXPECT_GT(StandIn(*next), 0) << next->Output();
    next->Signal(SIGTERM);
    EXPECT_EQ(next->WaitForExit(kLimit), 0) << next->Output();
}

// A server that will not start, floods both outputs, or ignores "quit": the service goes on,
// says what happens, and still stops within its bound.
TEST_F(ServiceProgramTest, FaultyServersLeaveTheServiceRunning) {
    test::WriteFile(server_.File("eserver-broken"), "not a program\n");
    ::chmod(server_.File("eserver-broken").c_str(), 0644);
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> environment;
        const char* whileRunning;
        const char* afterStop;
    };
    const std::vector<Case> cases = {
        {"will not start",
         "[Control]\r\nserverExe=eserver-broken\r\n",
         {},
         "Kann eserver nicht starten",
         "tolvard ends"},
        {"floods",
         "",
         {"TOLVAR_SIM_FLOOD=20000000", "TOLVAR_SIM_STDERR_BYTES=100000"},
         "eserver: EEEE",
         "eserver stopped (exit code 0)"},
        {"ignores quit",
         "",
         {"TOLVAR_SIM_IGNORE_QUIT=1"},
         kStarted,
         "eserver has not ended 10 s after \"quit\"; it is ended now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settings.empty()) {
            WriteSettings();
        } else {
            test::WriteFile(server_.File("tolvar.ini"), c.settings);
        }
        NotifySocket notify(home_.File("notify"));
        std::vector<std::string> environment = c.environment;
        environment.push_back("NOTIFY_SOCKET=" + notify.Path());
        std::unique_ptr<StartedProgram> program = Start(environment);
        ASSERT_TRUE(program->WaitForOutput(c.whileRunning, kLimit)) << program->Output();
        ASSERT_TRUE(program->WaitFor(
            [&] {
                notify.Drain();
                return notify.Count("READY=1") > 0 || program->Ended();
            },
            kLimit));
        EXPECT_FALSE(program->Ended()) << program->Output();
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
        EXPECT_THAT(program->Output(), HasSubstr(c.afterStop));
    }
}

// A server that stops reading its input: "g" goes unanswered and is not asked again and again,
// and a second signal during the stop ends it at once instead of after the bound.
TEST_F(ServiceProgramTest, ASecondSignalForcesTheStopOfADeafServer) {
    WriteSettings("answerWaitMs=1000\r\n[Service]\r\nstatsSeconds=1\r\n");
    std::unique_ptr<StartedProgram> program = Start({"TOLVAR_SIM_DEAF=1"});
    const pid_t server = StandIn(*program);
    ASSERT_GT(server, 0) << program->Output();
    ASSERT_TRUE(program->WaitForOutput("eserver has not answered \"g\"", kLimit))
        << program->Output();
    program->Signal(SIGTERM);
    ASSERT_TRUE(program->WaitForOutput("SIGTERM: stopping eserver", kLimit)) << program->Output();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("SIGTERM again: eserver is ended at once"));
    EXPECT_THAT(program->Output(), Not(HasSubstr("s after \"quit\"")));
    EXPECT_TRUE(Gone(server));
    EXPECT_EQ(Occurrences(program->Output(), "has not answered"), 1);
}

}  // namespace
}  // namespace tolvar
