#include "shell/Startup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <filesystem>
#include <memory>

#include "ShellFixture.h"
#include "config/AdvancedCacheChoice.h"
#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/RunProgram.h"
#include "platform/FolderQuestion.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingPresenter.h"
#include "shell/AdvancedPage.h"
#include "shell/CommandLine.h"
#include "shell/MainDialog.h"
#include "shell/ServerFolder.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ServerPageIds.h"
#include "system/InstanceChecker.h"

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
        steps.loadLanguage = [this](SettingsStore&) { calls_.push_back("language"); };
        steps.runMainWindow = [this](ServerExePath& serverExe, SettingsStore&,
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
        EXPECT_THAT(questions_, ElementsAre("Choose the folder of eserver and its tolvar.ini"));
        EXPECT_EQ(ranIn_, server.Path());
        EXPECT_THAT(calls_, ElementsAre("language", "main window"));
        EXPECT_EQ(RememberedFolder(configDir_.Path()), server.Path());
    }
}

TEST_F(StartupTest, CancellingTheFolderQuestionEndsTheProgramQuietly) {
    answer_.clear();
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(questions_, ElementsAre("Choose the folder of eserver and its tolvar.ini"));
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(calls_, IsEmpty());
}

// A first run: the folder holds an eserver program and no "tolvar.ini". The pages show each
// key's default, and the first page switch writes them.
TEST_F(StartupTest, AFirstRunWithoutTolvarIniShowsAndWritesEachKeysDefault) {
    MakeExecutable("eserver-16.41");
    test::ScopedLocalizer localizer(false);
    struct Shown {
        std::string name, description, port, seedPort, maxClients;
        bool keywordSearch = false;
    } shown;
    AdvancedSettings proposal;
    StartupSteps steps;
    steps.lockDirectory = lockDir_.Path();
    steps.configDirectory = configDir_.Path();
    steps.runMainWindow = [&](ServerExePath& serverExe, SettingsStore& settings,
                              std::chrono::milliseconds) {
        MainDialog window(serverExe, settings);
        window.Create();
        const PageBase& server = *window.Page(0);
        shown = {server.ItemText(server_page::kIdName),
                 server.ItemText(server_page::kIdDescription),
                 server.ItemText(server_page::kIdPort),
                 server.ItemText(server_page::kIdSeedPort),
                 server.ItemText(server_page::kIdMaxClients),
                 window.Page(1)->IsChecked(advanced_page::kIdKeywordSearch)};
        ProposeCacheFromProcessor(static_cast<AdvancedPage*>(window.Page(1))->ProcessorName(),
                                  proposal);
        window.ShowPage(1);
        window.RequestClose();
    };
    ASSERT_EQ(RunStartup(steps), 0);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_EQ(shown.name, "Your server");
    EXPECT_EQ(shown.description, "a server");
    EXPECT_EQ(shown.port, "4661");
    EXPECT_EQ(shown.seedPort, "4661");
    EXPECT_EQ(shown.maxClients, "200");
    EXPECT_TRUE(shown.keywordSearch);

    const std::string l1 = std::to_string(proposal.l1CacheSize);
    const std::string line = std::to_string(proposal.cacheLine);
    const std::vector<std::array<const char*, 3>> defaults = {
        {"server", "verbose", "false"},
        {"server", "name", "Your server"},
        {"server", "desc", "a server"},
        {"server", "public", "true"},
        {"server", "thisIP", ""},
        {"server", "port", "4661"},
        {"server", "seedIP", "<missing>"},
        {"server", "seedPort", "<missing>"},
        {"server", "maxClients", "200"},
        {"server", "welcome[0]", kWelcomeSignature},
        {"server", "welcome[1]", "<missing>"},
        {"server", "minVersion", "60"},
        {"server", "maxVersion", "9999"},
        {"server", "minEVersion", "0x24"},
        {"server", "hardLimit", "1001"},
        {"server", "softLimit", "1000"},
        {"server", "type", "key"},
        {"server", "logFile", "false"},
        {"server", "zlib_enable", "true"},
        {"server", "zlib_complevel", "9"},
        {"server", "only_zlib_clients", "false"},
        {"server", "dcache_line", line.c_str()},
        {"server", "L1_cache_size", l1.c_str()},
        {"server", "LOWIDenable", "0"},
        {"server", "LOWIDpercent", "30"},
        {"Control", "stay", "0"},
        {"Control", "serverExe", "eserver-16.41"},
        {"Control", "clear", "false"},
    };
    IniFile ini("tolvar.ini");
    ASSERT_TRUE(ini.Load());
    for (const auto& [section, key, value] : defaults) {
        EXPECT_EQ(ini.GetString(section, key, "<missing>"), value) << section << " " << key;
    }
}

TEST(CommandLineTest, ReadsTheHelpTheVersionAndOneFolder) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        bool version;
        std::string folder;
        bool refused;
        bool start = false;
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
        {{"--start", "/srv/eserver"}, false, false, "/srv/eserver", false, true},
        {{"--", "--start"}, false, false, "--start", false, false},
    };
    for (const Case& entry : cases) {
        const CommandLine line = ParseCommandLine(entry.arguments);
        const std::string name = ::testing::PrintToString(entry.arguments);
        EXPECT_EQ(line.help, entry.help) << name;
        EXPECT_EQ(line.version, entry.version) << name;
        EXPECT_EQ(line.folder, entry.folder) << name;
        EXPECT_EQ(!line.error.empty(), entry.refused) << name;
        EXPECT_EQ(line.startServer, entry.start) << name;
    }
    // The service's address, in either form; anything but http(s) and a missing one are refused.
    const struct {
        std::vector<std::string> arguments;
        std::string connect;
        bool refused;
    } connects[] = {
        {{"--connect", "http://127.0.0.1:4680"}, "http://127.0.0.1:4680", false},
        {{"--connect=https://box:4680", "/srv"}, "https://box:4680", false},
        {{"--connect", "127.0.0.1:4680"}, "127.0.0.1:4680", true},
        {{"--connect", "http://a b"}, "http://a b", true},
        {{"--connect"}, "", true},
    };
    for (const auto& entry : connects) {
        const CommandLine line = ParseCommandLine(entry.arguments);
        const std::string name = ::testing::PrintToString(entry.arguments);
        EXPECT_EQ(line.connect, entry.connect) << name;
        EXPECT_EQ(!line.error.empty(), entry.refused) << name << ": " << line.error;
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

// A socket that takes connections into its queue and never looks at them, as the socket of a
// first instance that has hung does.
class DeafSocket {
  public:
    explicit DeafSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            return;
        }
        path.copy(address.sun_path, path.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ =
            fd_ >= 0 &&
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 4) == 0;
    }
    ~DeafSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    DeafSocket(const DeafSocket&) = delete;
    DeafSocket& operator=(const DeafSocket&) = delete;
    bool Listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
};

// A second start that brought the first window forward has nothing to say; the refusal is told
// only when the first instance could not be reached or did not answer.
TEST_F(StartupTest, ASecondStartEndsQuietlyWhenTheFirstShowsItselfAndIsToldOtherwise) {
    MakeExecutable("eserver-16.41");
    WriteFile("tolvar.ini", "[Control]\r\nstay=0\r\n");
    {
        LockHolder first(lockDir_.Path());
        ASSERT_TRUE(first.Held());
        EXPECT_EQ(Run(), 0);
        EXPECT_THAT(boxes_.Texts(), IsEmpty());
        EXPECT_THAT(calls_, IsEmpty());
        EXPECT_EQ(first.NextLine(), "raise") << "the refused start asks the first to show itself";
    }
    for (const bool hung : {false, true}) {
        SCOPED_TRACE(hung ? "the first takes the request and never answers"
                          : "nobody listens beside the lock");
        InstanceChecker first(kApplicationTitle, lockDir_.Path());
        ASSERT_FALSE(first.PreviousInstanceRunning());
        std::filesystem::remove(first.SocketPath());
        std::unique_ptr<DeafSocket> deaf;
        if (hung) {
            deaf = std::make_unique<DeafSocket>(first.SocketPath());
            ASSERT_TRUE(deaf->Listening());
        }
        boxes_.Clear();
        EXPECT_EQ(Run(), 0);
        EXPECT_THAT(boxes_.Texts(), ElementsAre(kAlreadyRunningMessage));
        EXPECT_THAT(calls_, IsEmpty());
    }

    // Once the first has gone, the next start runs.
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
    steps.raiseMainWindow = [&](const std::string&) { ++raised; };
    steps.runMainWindow = [&](ServerExePath&, SettingsStore&, std::chrono::milliseconds) {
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
