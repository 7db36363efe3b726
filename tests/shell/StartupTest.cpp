#include "shell/Startup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/RunProgram.h"
#include "platform/FolderQuestion.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingPresenter.h"
#include "shell/CommandLine.h"
#include "shell/ServerFolder.h"

extern char** environ;

namespace tolvar {
namespace {

using test::CurrentDir;
using test::TempDir;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the start-up in a directory of its own, with the lock and the configuration directory
// beside it, and records what it did instead of opening windows; the folder question is
// answered by the test.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousAsker_ = InstallFolderAsker([this](const std::string& caption) {
            questions_.push_back(caption);
            return answer_;
        });
    }
    void TearDown() override { InstallFolderAsker(previousAsker_); }

    int Run(const std::string& folder = {}) {
        StartupSteps steps;
        steps.lockDirectory = lockDir_.Path();
        steps.configDirectory = configDir_.Path();
        steps.folder = folder;
        steps.loadLanguage = [this] { calls_.push_back("language"); };
        steps.runMainWindow = [this](ServerExePath& serverExe,
                                     std::chrono::milliseconds answerWait) {
            calls_.push_back("main window");
            serverExe_ = serverExe.Get();
            answerWait_ = answerWait;
            ranIn_ = CurrentFolder();
        };
        return RunStartup(steps);
    }
    static void MakeExecutable(const std::string& path) {
        WriteFile(path, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    // A folder elsewhere that holds a server.
    static void MakeServerFolder(const TempDir& folder) {
        WriteFile(folder.File("tolvar.ini"), "[server]\r\nport=4661\r\n");
        MakeExecutable(folder.File("eserver-16.41"));
    }

    TempDir dir_;
    TempDir lockDir_;
    TempDir configDir_;
    CurrentDir cwd_{dir_.Path()};
    RecordingPresenter boxes_;
    std::vector<std::string> calls_;
    std::string serverExe_;
    std::chrono::milliseconds answerWait_{};
    std::string ranIn_;
    std::vector<std::string> questions_;
    std::string answer_;
    FolderAsker previousAsker_;
};

// Without a serverExe the server is the first executable named like eserver: no Windows name
// is looked for.
TEST_F(StartupTest, WithoutAServerExeTheFirstEserverExecutableOfTheFolderIsTaken) {
    const std::vector<std::string> files = {"", "[server]\r\nname=x\r\n",
                                            "[Control]\r\nserverExe=\r\n"};
    WriteFile("eserver-0-not-executable", "");
    MakeExecutable("eserver-16.41");
    MakeExecutable("eserver-17");
    for (const std::string& file : files) {
        std::filesystem::remove("tolvar.ini");
        if (!file.empty()) {
            WriteFile("tolvar.ini", file);
        }
        calls_.clear();
        EXPECT_EQ(Run(), 0);
        EXPECT_THAT(boxes_.Texts(), IsEmpty());
        EXPECT_THAT(calls_, ElementsAre("language", "main window")) << file;
        EXPECT_EQ(serverExe_, "eserver-16.41") << file;
    }
    EXPECT_THAT(questions_, IsEmpty());
}

TEST_F(StartupTest, AnExecutableElsewhereStartsWithItsPath) {
    TempDir elsewhere;
    const std::string path = elsewhere.File("eserver-sim");
    MakeExecutable(path);
    WriteFile("tolvar.ini", "[Control]\r\nserverExe=" + path + "\r\n");
    Run();
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
    EXPECT_EQ(serverExe_, path);
}

TEST_F(StartupTest, AWildcardNameStartsWhenAFileMatchesAndIsPassedOnUnchanged) {
    MakeExecutable("eserver-17");
    WriteFile("tolvar.ini", "[Control]\r\nserverExe=eserv*\r\n");
    Run();
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
    EXPECT_EQ(serverExe_, "eserv*");
}

// The message names what was looked for, and nothing is loaded.
TEST_F(StartupTest, RefusesWhenTheExecutableCannotBeFound) {
    struct Case {
        std::string setup;
        std::string lookedFor;
    };
    const std::vector<Case> cases = {{"missing file", "eserver*"},
                                     {"directory", "eserver*"},
                                     {"names a missing file", "eserver-gone"},
                                     {"empty name", "eserver*"},
                                     {"not executable", "eserver*"}};
    for (const Case& entry : cases) {
        std::filesystem::remove_all("tolvar.ini");
        std::filesystem::remove_all("eserver-plain");
        if (entry.setup == "directory") {
            std::filesystem::create_directory("tolvar.ini");
        } else if (entry.setup == "names a missing file") {
            WriteFile("tolvar.ini", "[Control]\r\nserverExe=eserver-gone\r\n");
        } else if (entry.setup == "empty name") {
            WriteFile("tolvar.ini", "[Control]\r\nserverExe=\r\n");
        } else if (entry.setup == "not executable") {
            WriteFile("eserver-plain", "");
        }
        boxes_.Clear();
        calls_.clear();
        // The folder is named, so the program neither goes elsewhere nor asks.
        EXPECT_EQ(Run(dir_.Path()), 0);
        ASSERT_EQ(boxes_.Boxes().size(), 1u) << entry.setup;
        EXPECT_EQ(boxes_.Boxes()[0].text, ServerMissingMessage(entry.lookedFor));
        EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::kWarning);
        EXPECT_EQ(boxes_.Boxes()[0].caption, "Tolvar-Control");
        EXPECT_THAT(calls_, IsEmpty()) << entry.setup;
    }
    EXPECT_EQ(ServerMissingMessage("eserver*"),
              "'eserver*'\nmust be in the same directory!\nTolvar Controll will exit now");
    EXPECT_THAT(questions_, IsEmpty());
    EXPECT_EQ(RememberedFolder(configDir_.Path()), "");
}

TEST_F(StartupTest, TheNamedFolderIsEnteredAndRemembered) {
    TempDir server;
    MakeServerFolder(server);
    EXPECT_EQ(Run(server.Path()), 0);
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
    EXPECT_EQ(ranIn_, server.Path());
    EXPECT_EQ(serverExe_, "eserver-16.41");
    EXPECT_EQ(RememberedFolder(configDir_.Path()), server.Path());
    EXPECT_THAT(questions_, IsEmpty());
}

TEST_F(StartupTest, TheLongestWaitForAnAnswerComesFromTheServerFolder) {
    TempDir folder;
    MakeServerFolder(folder);
    WriteFile(folder.File("tolvar.ini"), "[Control]\r\nanswerWaitMs=30000\r\n");
    EXPECT_EQ(Run(folder.Path()), 0);
    EXPECT_EQ(answerWait_, std::chrono::seconds(30));
}

TEST_F(StartupTest, ANamedFolderThatCannotBeEnteredIsRefused) {
    const std::string missing = dir_.File("gone");
    EXPECT_EQ(Run(missing), 1);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(FolderRefusedMessage(missing, ENOENT)));
    EXPECT_THAT(calls_, IsEmpty());
    EXPECT_THAT(questions_, IsEmpty());
}

// Started from a desktop menu, in a folder that is not the server's.
TEST_F(StartupTest, AFolderWithoutServerFilesGoesToTheRememberedFolder) {
    TempDir server;
    MakeServerFolder(server);
    ASSERT_TRUE(RememberFolder(configDir_.Path(), server.Path()));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ranIn_, server.Path());
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
    EXPECT_THAT(questions_, IsEmpty());
}

TEST_F(StartupTest, WithoutAUsableRememberedFolderTheOperatorIsAsked) {
    TempDir server;
    MakeServerFolder(server);
    TempDir emptied;
    for (const std::string& remembered : {std::string(), emptied.Path()}) {
        if (!remembered.empty()) {
            ASSERT_TRUE(RememberFolder(configDir_.Path(), remembered));
        }
        questions_.clear();
        calls_.clear();
        ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
        answer_ = server.Path();
        EXPECT_EQ(Run(), 0);
        EXPECT_THAT(questions_, ElementsAre(kFolderQuestion));
        EXPECT_EQ(ranIn_, server.Path());
        EXPECT_THAT(calls_, ElementsAre("language", "main window"));
        EXPECT_EQ(RememberedFolder(configDir_.Path()), server.Path());
    }
}

TEST_F(StartupTest, CancellingTheFolderQuestionEndsTheProgramQuietly) {
    answer_.clear();
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(questions_, ElementsAre(kFolderQuestion));
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(calls_, IsEmpty());
}

TEST(CommandLineTest, ReadsTheHelpTheVersionAndOneFolder) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        bool version;
        std::string folder;
        bool refused;
    };
    const std::vector<Case> cases = {
        {{}, false, false, "", false},
        {{"--help"}, true, false, "", false},
        {{"-h"}, true, false, "", false},
        {{"--version"}, false, true, "", false},
        {{"/srv/eserver"}, false, false, "/srv/eserver", false},
        {{"--", "-odd name"}, false, false, "-odd name", false},
        {{"--bogus"}, false, false, "", true},
        {{"one", "two"}, false, false, "one", true},
    };
    for (const Case& entry : cases) {
        const CommandLine line = ParseCommandLine(entry.arguments);
        const std::string name = ::testing::PrintToString(entry.arguments);
        EXPECT_EQ(line.help, entry.help) << name;
        EXPECT_EQ(line.version, entry.version) << name;
        EXPECT_EQ(line.folder, entry.folder) << name;
        EXPECT_EQ(!line.error.empty(), entry.refused) << name;
    }
    EXPECT_TRUE(AsksForTextOnly({"/srv", "--version"}));
    EXPECT_FALSE(AsksForTextOnly({"--", "--help"}));
}

// The help and the version come without a display: with an X display named that does not exist,
// opening a window would end the program with Qt's error instead.
TEST(ProgramCommandLineTest, HelpAndVersionPrintAndExitWithoutAWindow) {
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:97531",
                                                "WAYLAND_DISPLAY="};
    const std::string program = test::BinDir() + "/tolvar";
    const test::ProgramRun help = test::RunProgram({program, "--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_THAT(help.output,
                ::testing::StartsWith("Usage: " + program + " [OPTION]... [DIRECTORY]"));
    const test::ProgramRun version = test::RunProgram({program, "--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Tolvar-Control 0.8\n");
    const test::ProgramRun wrong =
        test::RunProgram({program, "-platform", "offscreen", "--bogus"}, {"QT_QPA_PLATFORM="});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_THAT(wrong.output, ::testing::HasSubstr("unknown option '--bogus'"));
}

// Another process holding the lock, as a running first instance does. It reports "held" once
// it has the lock and lives until it is killed.
class LockHolder {
  public:
    explicit LockHolder(const std::string& directory) {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = test::BinDir() + "/tolvar_instance_holder";
        std::string dir = directory;
        std::string name = kApplicationTitle;
        char* argv[] = {program.data(), dir.data(), name.data(), nullptr};
        const bool spawned =
            ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        char said[8] = {};
        held_ = spawned && ::read(out[0], said, 5) == 5 && std::string(said, 5) == "held\n";
        stdout_ = out[0];
    }
    ~LockHolder() {
        Kill();
        for (int fd : {stdin_, stdout_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    bool Held() const { return held_; }
    // Its next line, or empty after a long wait.
    std::string NextLine() {
        std::string line;
        pollfd ready{stdout_, POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 20000) == 1 && ::read(stdout_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }
    // Ends it the hard way: the system releases the lock of a process that dies.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    bool held_ = false;
};

TEST_F(StartupTest, ASecondInstanceIsRefusedUntilTheFirstHasDied) {
    MakeExecutable("eserver-16.41");
    WriteFile("tolvar.ini", "[Control]\r\nstay=0\r\n");
    LockHolder first(lockDir_.Path());
    ASSERT_TRUE(first.Held());
    Run();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(kAlreadyRunningMessage));
    EXPECT_THAT(calls_, IsEmpty());
    EXPECT_EQ(first.NextLine(), "raise") << "the refused start asks the first to show itself";

    first.Kill();
    boxes_.Clear();
    Run();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
}

// This process as the first instance: a second start (another process) brings its running
// window to the front and is refused.
TEST_F(StartupTest, ASecondStartRaisesTheRunningWindow) {
    MakeExecutable("eserver-16.41");
    StartupSteps steps;
    steps.lockDirectory = lockDir_.Path();
    steps.configDirectory = configDir_.Path();
    int raised = 0;
    bool secondRefused = false;
    bool raisedInTime = false;
    steps.raiseMainWindow = [&] { ++raised; };
    steps.runMainWindow = [&](ServerExePath&, std::chrono::milliseconds) {
        LockHolder second(lockDir_.Path());
        secondRefused = !second.Held();
        raisedInTime = QTest::qWaitFor([&] { return raised > 0; }, 10000);
    };
    EXPECT_EQ(RunStartup(steps), 0);
    EXPECT_TRUE(secondRefused);
    EXPECT_TRUE(raisedInTime);
    EXPECT_EQ(raised, 1);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tolvar
