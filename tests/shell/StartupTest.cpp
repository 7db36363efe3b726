#include "shell/Startup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingPresenter.h"

extern char** environ;

namespace tolvar {
namespace {

using test::CurrentDir;
using test::TempDir;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the start-up in a directory of its own, with the lock beside it, and records what it
// did instead of opening windows.
class StartupTest : public ::testing::Test {
  protected:
    int Run() {
        StartupSteps steps;
        steps.lockDirectory = lockDir_.Path();
        steps.loadLanguage = [this] { calls_.push_back("language"); };
        steps.runMainWindow = [this](ServerExePath& serverExe) {
            calls_.push_back("main window");
            serverExe_ = serverExe.Get();
        };
        return RunStartup(steps);
    }
    void MakeExecutable(const std::string& path) {
        WriteFile(path, "#!/bin/sh\n");
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }

    TempDir dir_;
    TempDir lockDir_;
    CurrentDir cwd_{dir_.Path()};
    RecordingPresenter boxes_;
    std::vector<std::string> calls_;
    std::string serverExe_;
};

TEST_F(StartupTest, DefaultExecutableWhenTheFileHasNoControlSection) {
    WriteFile("tolvar.ini", "[server]\r\nname=x\r\n");
    MakeExecutable(kDefaultServerExe);
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
    EXPECT_EQ(serverExe_, kDefaultServerExe);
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

// Whatever the file names, the message names the default executable, and nothing is loaded.
TEST_F(StartupTest, RefusesWhenTheExecutableCannotBeFound) {
    const std::vector<std::string> setups = {"missing file", "directory", "names a missing file",
                                             "empty name"};
    for (const std::string& setup : setups) {
        std::filesystem::remove_all("tolvar.ini");
        if (setup == "directory") {
            std::filesystem::create_directory("tolvar.ini");
        } else if (setup == "names a missing file") {
            WriteFile("tolvar.ini", "[Control]\r\nserverExe=eserver-gone\r\n");
        } else if (setup == "empty name") {
            WriteFile("tolvar.ini", "[Control]\r\nserverExe=\r\n");
        }
        boxes_.Clear();
        calls_.clear();
        EXPECT_EQ(Run(), 0);
        ASSERT_EQ(boxes_.Boxes().size(), 1u) << setup;
        EXPECT_EQ(boxes_.Boxes()[0].text, kServerMissingMessage);
        EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::kWarning);
        EXPECT_EQ(boxes_.Boxes()[0].caption, "Tolvar-Control");
        EXPECT_THAT(calls_, IsEmpty()) << setup;
    }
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
        ::close(out[0]);
    }
    ~LockHolder() {
        Kill();
        if (stdin_ >= 0) {
            ::close(stdin_);
        }
    }
    bool Held() const { return held_; }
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
    bool held_ = false;
};

TEST_F(StartupTest, ASecondInstanceIsRefusedUntilTheFirstHasDied) {
    MakeExecutable(kDefaultServerExe);
    WriteFile("tolvar.ini", "[Control]\r\nstay=0\r\n");
    LockHolder first(lockDir_.Path());
    ASSERT_TRUE(first.Held());
    Run();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(kAlreadyRunningMessage));
    EXPECT_THAT(calls_, IsEmpty());

    first.Kill();
    boxes_.Clear();
    Run();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(calls_, ElementsAre("language", "main window"));
}

}  // namespace
}  // namespace tolvar
