// The single-instance lock against real processes: a second program holding it, killed, or
// merely inheriting our descriptors; the second start's request to the holder; and the choice of
// the directory the lock lives in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "system/InstanceChecker.h"
#include "system/InstanceRaiser.h"

extern char** environ;

namespace tolvar {
namespace {

constexpr const char* kApp = "Tolvar-Control";

// The helper program on two pipes: its answer comes on its standard output, and it lives until
// it is killed or its standard input is closed. Whatever happens in the test, it is gone when
// the object is.
class HolderProcess {
  public:
    HolderProcess(const std::string& directory, const std::string& appName) {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string program = test::BinDir() + "/tolvar_instance_holder";
        std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>(directory.c_str()),
                                   const_cast<char*>(appName.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        input_ = toChild[1];
        output_ = fromChild[0];
    }

    ~HolderProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        for (int fd : {input_, output_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    // The helper's next line, without its line feed; empty when none came in a long while.
    std::string Answer() {
        pollfd ready{output_, POLLIN, 0};
        while (pending_.find('\n') == std::string::npos && poll(&ready, 1, 20000) == 1) {
            char buffer[32];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t end = pending_.find('\n');
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end == std::string::npos ? end : end + 1);
        return line;
    }

    // SIGKILL: the program gets no chance to release anything itself.
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }

    // Closing its input lets it return from main normally.
    int Finish() {
        close(input_);
        input_ = -1;
        return Wait();
    }

  private:
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;  // read, not yet answered
};

TEST(InstanceChecker, FirstTakesTheLockAndASecondInTheSameProcessIsRefused) {
    test::TempDir dir;
    auto first = std::make_unique<InstanceChecker>(kApp, dir.Path());
    EXPECT_EQ(first->LockPath(), dir.Path() + "/CInstanceChecker_MMF_Tolvar-Control");
    EXPECT_FALSE(first->PreviousInstanceRunning());
    EXPECT_TRUE(test::FileExists(first->LockPath()));
    EXPECT_FALSE(first->PreviousInstanceRunning()) << "asking again while holding it";

    InstanceChecker second(kApp, dir.Path());
    EXPECT_TRUE(second.PreviousInstanceRunning());
    EXPECT_TRUE(second.PreviousInstanceRunning()) << "a refusal takes nothing";

    InstanceChecker otherProgram("Other", dir.Path());
    EXPECT_FALSE(otherProgram.PreviousInstanceRunning()) << "the name is part of the lock";

    first.reset();
    EXPECT_FALSE(second.PreviousInstanceRunning()) << "released by the destructor";
}

TEST(InstanceChecker, ALiveProcessHoldsTheLockUntilItIsKilled) {
    test::TempDir dir;
    HolderProcess holder(dir.Path(), kApp);
    ASSERT_EQ(holder.Answer(), "held");

    InstanceChecker checker(kApp, dir.Path());
    EXPECT_TRUE(checker.PreviousInstanceRunning());

    const int status = holder.Kill();
    ASSERT_TRUE(WIFSIGNALED(status));
    // The lock file is still there, yet the kernel has dropped the dead holder's lock.
    EXPECT_TRUE(test::FileExists(checker.LockPath()));
    EXPECT_FALSE(checker.PreviousInstanceRunning());
}

TEST(InstanceChecker, AnotherProcessIsRefusedWhileWeHoldTheLockAndAllowedAfter) {
    test::TempDir dir;
    {
        InstanceChecker checker(kApp, dir.Path());
        ASSERT_FALSE(checker.PreviousInstanceRunning());
        HolderProcess second(dir.Path(), kApp);
        EXPECT_EQ(second.Answer(), "refused");
        const int status = second.Finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    }
    HolderProcess later(dir.Path(), kApp);
    EXPECT_EQ(later.Answer(), "held");
    EXPECT_EQ(later.Finish(), 0);
}

TEST(InstanceChecker, ChildProcessesDoNotKeepTheLockAlive) {
    // The program starts eserver, which may outlive it; an inherited descriptor would keep the
    // lock held and refuse every later start.
    test::TempDir dir;
    auto checker = std::make_unique<InstanceChecker>(kApp, dir.Path());
    ASSERT_FALSE(checker->PreviousInstanceRunning());
    HolderProcess child(dir.Path(), "Unrelated");
    ASSERT_EQ(child.Answer(), "held");

    checker.reset();
    InstanceChecker next(kApp, dir.Path());
    EXPECT_FALSE(next.PreviousInstanceRunning());
}

TEST(InstanceChecker, ASecondStartAsksTheHolderToShowItsWindowAndIsStillRefused) {
    test::TempDir dir;
    HolderProcess first(dir.Path(), kApp);
    ASSERT_EQ(first.Answer(), "held");
    {
        HolderProcess second(dir.Path(), kApp);
        EXPECT_EQ(second.Answer(), "refused");
        EXPECT_EQ(first.Answer(), "raise");
        const int status = second.Finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    }
    // This process as the second start, and as often as it likes.
    InstanceChecker checker(kApp, dir.Path());
    ASSERT_TRUE(checker.PreviousInstanceRunning());
    EXPECT_EQ(checker.SocketPath(), checker.LockPath() + ".raise");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(InstanceRaiser::AskToRaise(checker.SocketPath()));
        EXPECT_EQ(first.Answer(), "raise");
    }
    // The activation token this start was given goes along; one that could not be sent as one
    // line of a token's characters stays behind, and the raise still comes.
    EXPECT_TRUE(InstanceRaiser::AskToRaise(checker.SocketPath(), 3000, "kwin-4711_TIME1234"));
    EXPECT_EQ(first.Answer(), "raise kwin-4711_TIME1234");
    EXPECT_TRUE(InstanceRaiser::AskToRaise(checker.SocketPath(), 3000, "two words"));
    EXPECT_EQ(first.Answer(), "raise");
}

TEST(InstanceChecker, TheHolderHearsASecondProcessAndIgnoresOtherTalk) {
    test::TempDir dir;
    InstanceChecker checker(kApp, dir.Path());
    ASSERT_FALSE(checker.PreviousInstanceRunning());
    InstanceRaiser raiser;
    ASSERT_TRUE(raiser.Listen(checker.SocketPath()));
    QSignalSpy raises(&raiser, &InstanceRaiser::RaiseRequested);

    // The second start waits for our answer, which comes from our own event loop.
    HolderProcess second(dir.Path(), kApp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raises.count() == 1; }, 10000));
    EXPECT_EQ(second.Answer(), "refused");

    // A peer that sends something else raises nothing.
    QLocalSocket stranger;
    stranger.connectToServer(QString::fromStdString(checker.SocketPath()));
    ASSERT_TRUE(stranger.waitForConnected(5000));
    stranger.write("show me everything\n");
    ASSERT_TRUE(stranger.waitForBytesWritten(5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 10000))
        << "the holder hangs up after one line";
    EXPECT_EQ(raises.count(), 1);

    // Peers that say nothing, or only part of a line, keep their place for a short while only.
    for (const char* said : {"", "rai"}) {
        SCOPED_TRACE(*said == '\0' ? "silent" : "half a request");
        QLocalSocket peer;
        peer.connectToServer(QString::fromStdString(checker.SocketPath()));
        ASSERT_TRUE(peer.waitForConnected(5000));
        if (*said != '\0') {
            peer.write(said);
            ASSERT_TRUE(peer.waitForBytesWritten(5000));
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 10000));
    }
    EXPECT_EQ(raises.count(), 1);
}

TEST(InstanceChecker, ASocketLeftByAKilledHolderDoesNotBlockTheNextStart) {
    test::TempDir dir;
    {
        HolderProcess killed(dir.Path(), kApp);
        ASSERT_EQ(killed.Answer(), "held");
        killed.Kill();
    }
    InstanceChecker probe(kApp, dir.Path());
    ASSERT_TRUE(test::FileExists(probe.SocketPath())) << "the dead holder's socket stays";
    EXPECT_FALSE(InstanceRaiser::AskToRaise(probe.SocketPath())) << "nobody listens there";

    HolderProcess next(dir.Path(), kApp);
    ASSERT_EQ(next.Answer(), "held");
    ASSERT_TRUE(probe.PreviousInstanceRunning());
    EXPECT_TRUE(InstanceRaiser::AskToRaise(probe.SocketPath()));
    EXPECT_EQ(next.Answer(), "raise");

    // A holder that ends normally takes its socket with it.
    EXPECT_EQ(next.Finish(), 0);
    EXPECT_FALSE(test::FileExists(probe.SocketPath()));
}

TEST(InstanceChecker, NoUsableLockFileAllowsTheStart) {
    test::TempDir dir;
    InstanceChecker missingDirectory(kApp, dir.File("missing"));
    EXPECT_FALSE(missingDirectory.PreviousInstanceRunning());
    EXPECT_FALSE(test::FileExists(missingDirectory.LockPath()));

    // A link in place of the lock file is not followed.
    test::WriteFile(dir.File("target"), "");
    std::filesystem::create_symlink(dir.File("target"), dir.File("CInstanceChecker_MMF_Linked"));
    InstanceChecker linked("Linked", dir.Path());
    EXPECT_FALSE(linked.PreviousInstanceRunning());
}

// The session's runtime folder is taken only as the XDG rules make it: a directory of the user's
// own that nobody else may enter. Anything else, above all a folder every user can write to,
// gives way to the private folder of our own.
TEST(InstanceChecker, TheRuntimeFolderIsUsedOnlyWhenItIsTheUsersOwnAndPrivate) {
    test::TempDir dir;
    const std::string own = dir.File("tolvar-" + std::to_string(getuid()));
    const std::string session = dir.File("session");
    ASSERT_EQ(mkdir(session.c_str(), 0700), 0);
    test::WriteFile(dir.File("plain-file"), "");
    const auto makeDirectory = [&](const char* name, mode_t mode) {
        const std::string path = dir.File(name);
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    };
    const std::string shared = makeDirectory("shared", 01777);
    const std::string groupReadable = makeDirectory("group", 0750);
    const std::string othersOwn = makeDirectory("others", 0700);
    // Only root can give a folder to another user (65534 is "nobody").
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        EXPECT_EQ(chown(othersOwn.c_str(), 65534, 65534), 0);
    }
    std::filesystem::create_symlink(session, dir.File("link"));

    EXPECT_EQ(InstanceChecker::RuntimeDirectory(session.c_str(), dir.Path()), session);
    EXPECT_FALSE(test::FileExists(own)) << "no fallback made while the session's is there";

    struct Case {
        const char* what;
        std::string xdg;  // "-": unset
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"unset", "-"},
        {"empty", ""},
        {"not a directory", dir.File("plain-file")},
        {"missing", dir.File("gone")},
        {"open to every user (mode 1777)", shared},
        {"readable by the group (mode 0750)", groupReadable},
        {"owned by another user", othersOwn, true},
        {"a link to a private directory", dir.File("link")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !asRoot) {
            continue;
        }
        const char* xdg = c.xdg == "-" ? nullptr : c.xdg.c_str();
        EXPECT_EQ(InstanceChecker::RuntimeDirectory(xdg, dir.Path()), own);
        struct stat info {};
        ASSERT_EQ(lstat(own.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());
    }
}

// Another user plants a link where our lock would go, and one for the socket beside it, in a
// runtime folder shared by all: the program takes its lock all the same, in its own folder, a
// second start is refused, and nothing is written through the links.
TEST(InstanceChecker, LinksPlantedInASharedRuntimeFolderNeitherStopTheLockNorAreFollowed) {
    test::TempDir dir;
    const std::string shared = dir.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string target = dir.File("target");
    test::WriteFile(target, "keep");
    const std::string plantedLock = shared + "/CInstanceChecker_MMF_" + kApp;
    std::filesystem::create_symlink(target, plantedLock);
    std::filesystem::create_symlink(target, plantedLock + ".raise");
    if (geteuid() == 0) {
        EXPECT_EQ(lchown(plantedLock.c_str(), 65534, 65534), 0);
    }

    const std::string folder = InstanceChecker::RuntimeDirectory(shared.c_str(), dir.Path());
    InstanceChecker first(kApp, folder);
    EXPECT_FALSE(first.PreviousInstanceRunning());
    EXPECT_EQ(first.LockPath(),
              dir.File("tolvar-" + std::to_string(getuid())) + "/CInstanceChecker_MMF_" + kApp);
    InstanceRaiser raiser;
    EXPECT_TRUE(raiser.Listen(first.SocketPath()));

    InstanceChecker second(kApp, InstanceChecker::RuntimeDirectory(shared.c_str(), dir.Path()));
    EXPECT_TRUE(second.PreviousInstanceRunning()) << "the first start holds a lock";
    EXPECT_EQ(test::ReadFile(target), "keep");
    struct stat info {};
    ASSERT_EQ(lstat(plantedLock.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(InstanceChecker, AFallbackDirectoryThatIsNotPrivateIsNotUsed) {
    test::TempDir dir;
    const std::string own = dir.File("tolvar-" + std::to_string(getuid()));
    struct Case {
        const char* what;
        void (*make)(const std::string& own, const test::TempDir& dir);
    };
    const Case cases[] = {
        {"open to others",
         [](const std::string& path, const test::TempDir&) {
             mkdir(path.c_str(), 0700);
             chmod(path.c_str(), 0755);
         }},
        {"a file",
         [](const std::string& path, const test::TempDir&) { test::WriteFile(path, ""); }},
        {"a link to a private directory",
         [](const std::string& path, const test::TempDir& d) {
             mkdir(d.File("elsewhere").c_str(), 0700);
             std::filesystem::create_symlink(d.File("elsewhere"), path);
         }},
        // Only root can make it here (65534 is "nobody"); for others the case is left out.
        {"another user's",
         [](const std::string& path, const test::TempDir&) {
             mkdir(path.c_str(), 0700);
             if (chown(path.c_str(), 65534, 65534) != 0) {
                 std::filesystem::remove_all(path);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's" && geteuid() != 0) {
            continue;
        }
        std::filesystem::remove_all(own);
        c.make(own, dir);
        EXPECT_EQ(InstanceChecker::RuntimeDirectory(nullptr, dir.Path()), "");
        // Someone else's folder in /tmp must not keep the lock away: the folder below the
        // user's home takes it, made private.
        const std::string home = dir.File("home/.cache/tolvar-control");
        std::filesystem::create_directories(dir.File("home"));
        EXPECT_EQ(InstanceChecker::RuntimeDirectory(nullptr, dir.Path(), home), home);
        struct stat info {};
        ASSERT_EQ(lstat(home.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        std::filesystem::remove_all(dir.File("home"));
    }
    EXPECT_EQ(InstanceChecker::RuntimeDirectory(nullptr, dir.File("missing")), "")
        << "the private directory cannot be made";
    test::WriteFile(dir.File("plain"), "");
    EXPECT_EQ(InstanceChecker::RuntimeDirectory(nullptr, dir.File("missing"), dir.File("plain")),
              "")
        << "neither private directory can be made";
}

}  // namespace
}  // namespace tolvar
