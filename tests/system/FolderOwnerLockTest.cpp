// The lock of the one program that serves a folder, on real files and across real processes:
// a holder in another process, killed or inheriting our descriptors, links and odd files at
// the lock's name, another user's lock, and the holder text read back from outside input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/FolderOwnerChild.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"
#include "system/FolderOwnerLock.h"

extern char** environ;

namespace tolvar {
namespace {

using Outcome = FolderOwnerLock::Outcome;
using test::FolderOwnerChild;
using test::ReadFile;
using test::TempDir;

constexpr const char* kPanel = "http://127.0.0.1:8642/";

TEST(FolderOwnerLock, TakesTheLockWritesItsHolderAndEmptiesItOnRelease) {
    TempDir dir;
    FolderOwnerLock lock = FolderOwnerLock::Take(dir.Path(), "tolvar", kPanel);
    ASSERT_EQ(lock.outcome(), Outcome::Taken) << lock.error();
    const std::string path = dir.File("tolvar.lock");
    EXPECT_EQ(ReadFile(path),
              "pid " + std::to_string(getpid()) + "\nprogram tolvar\npanel " + kPanel + "\n");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "others may read who holds it";

    // A second Take in the same process opens the file anew and is refused like any other.
    FolderOwnerLock second = FolderOwnerLock::Take(dir.Path(), "tolvard", kPanel);
    ASSERT_EQ(second.outcome(), Outcome::HeldByOther);
    EXPECT_EQ(second.holder().pid, getpid());
    EXPECT_EQ(second.holder().program, "tolvar");
    EXPECT_EQ(second.holder().panelUrl, kPanel);
    EXPECT_EQ(ReadFile(path).substr(0, 4), "pid ") << "a refusal writes nothing";

    // Moved, it is still held; the moved-from object releases nothing.
    FolderOwnerLock moved = std::move(lock);
    lock.Release();
    EXPECT_EQ(moved.outcome(), Outcome::Taken);
    EXPECT_EQ(FolderOwnerLock::Take(dir.Path(), "x", "").outcome(), Outcome::HeldByOther);

    moved.Release();
    EXPECT_EQ(moved.outcome(), Outcome::Failed);
    EXPECT_EQ(ReadFile(path), "") << "no holder named once released";
    EXPECT_FALSE(FolderOwnerLock::Probe(dir.Path()));
    // A file that names a live process which does not hold the lock (an id used again).
    test::WriteFile(path, "pid 1\nprogram tolvard\n");
    EXPECT_FALSE(FolderOwnerLock::Probe(dir.Path()));
    EXPECT_EQ(FolderOwnerLock::Take(dir.Path(), "tolvard", "").outcome(), Outcome::Taken);
}

TEST(FolderOwnerLock, AnotherProcessHoldsItUntilItIsKilledAndLeavesNoStaleLock) {
    TempDir dir;
    FolderOwnerChild holder(dir.Path(), "tolvard", kPanel);
    ASSERT_EQ(holder.Answer(), "taken");

    FolderOwnerLock refused = FolderOwnerLock::Take(dir.Path(), "tolvar", "");
    ASSERT_EQ(refused.outcome(), Outcome::HeldByOther);
    EXPECT_EQ(refused.holder().pid, holder.Pid());
    EXPECT_EQ(refused.holder().program, "tolvard");
    EXPECT_EQ(refused.holder().panelUrl, kPanel);
    const auto probed = FolderOwnerLock::Probe(dir.Path());
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->pid, holder.Pid());
    FolderOwnerChild second(dir.Path(), "tolvard", kPanel);
    EXPECT_EQ(second.Answer(), "held " + std::to_string(holder.Pid()));

    const int status = holder.Kill();
    ASSERT_TRUE(WIFSIGNALED(status));
    // The dead holder's text is still in the file, but the kernel has dropped its lock.
    EXPECT_FALSE(FolderOwnerLock::Probe(dir.Path()));
    FolderOwnerLock next = FolderOwnerLock::Take(dir.Path(), "tolvar", "");
    EXPECT_EQ(next.outcome(), Outcome::Taken) << next.error();
    FolderOwnerChild later(dir.Path(), "tolvard", kPanel);
    EXPECT_EQ(later.Answer(), "held " + std::to_string(getpid()));
}

TEST(FolderOwnerLock, AChildThatOutlivesTheHolderDoesNotKeepTheFolderLocked) {
    // eserver, started by the holder, may outlive it: an inherited descriptor would keep the
    // lock held and refuse every later start.
    TempDir dir;
    FolderOwnerLock lock = FolderOwnerLock::Take(dir.Path(), "tolvar", "");
    ASSERT_EQ(lock.outcome(), Outcome::Taken);
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    std::vector<char*> argv = {const_cast<char*>("cat"), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawnp(&child, "cat", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);

    lock.Release();
    FolderOwnerChild next(dir.Path(), "tolvard", "");
    EXPECT_EQ(next.Answer(), "taken");
    close(input[1]);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(FolderOwnerLock, NeverFollowsALinkAndTakesNothingButARegularFile) {
    struct Case {
        const char* name;
        int (*plant)(const std::string& at, const std::string& dir);
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a file",
         [](const std::string& at, const std::string& dir) {
             test::WriteFile(dir + "/victim", "precious\n");
             return symlink((dir + "/victim").c_str(), at.c_str());
         },
         "is a symbolic link"},
        {"a dangling link",
         [](const std::string& at, const std::string& dir) {
             return symlink((dir + "/created-through-the-link").c_str(), at.c_str());
         },
         "is a symbolic link"},
        {"a directory",
         [](const std::string& at, const std::string&) { return mkdir(at.c_str(), 0755); },
         "not a regular file"},
        {"a FIFO",
         [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0644); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(c.plant(dir.File("tolvar.lock"), dir.Path()), 0);
        FolderOwnerLock lock = FolderOwnerLock::Take(dir.Path(), "tolvar", kPanel);
        EXPECT_EQ(lock.outcome(), Outcome::Failed);
        EXPECT_NE(lock.error().find(dir.File("tolvar.lock")), std::string::npos) << lock.error();
        EXPECT_NE(lock.error().find(c.reason), std::string::npos) << lock.error();
        EXPECT_FALSE(FolderOwnerLock::Probe(dir.Path()));
        if (test::FileExists(dir.File("victim"))) {
            EXPECT_EQ(ReadFile(dir.File("victim")), "precious\n");
        }
        EXPECT_FALSE(test::FileExists(dir.File("created-through-the-link")));
    }

    FolderOwnerLock missing = FolderOwnerLock::Take("/nonexistent/folder", "tolvar", "");
    EXPECT_EQ(missing.outcome(), Outcome::Failed);
    EXPECT_EQ(missing.error(), "/nonexistent/folder/tolvar.lock: No such file or directory");
}

TEST(FolderOwnerLock, AnotherUsersLockFileNamesItsHolderAndIsLockedWithoutBeingWritten) {
    // A service running as its own user holds a lock file the desktop's user cannot write.
    TempDir dir;
    ASSERT_TRUE(test::GiveToOrdinaryUser(dir.Path()));
    FolderOwnerLock lock = FolderOwnerLock::Take(dir.Path(), "tolvard", kPanel);
    ASSERT_EQ(lock.outcome(), Outcome::Taken);
    // As root the file is root's and the child runs as another user; as anyone else the child
    // is the same user, so the write permission is taken away instead.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.File("tolvar.lock").c_str(), 0444), 0);
    }
    const long holderPid = getpid();
    const int held = test::InChildProcessWithoutPrivileges(dir.Path(), [&] {
        FolderOwnerLock other = FolderOwnerLock::Take(dir.Path(), "tolvar", "");
        if (other.outcome() != Outcome::HeldByOther) {
            return 1;
        }
        return other.holder().pid == holderPid && other.holder().panelUrl == kPanel ? 0 : 2;
    });
    if (held == 101) {
        GTEST_SKIP() << dir.Path() << " is out of the unprivileged user's reach";
    }
    EXPECT_EQ(held, 0);

    // Left by that user, it still keeps a second owner out once this user has it.
    lock.Release();
    ASSERT_EQ(chmod(dir.File("tolvar.lock").c_str(), 0644), 0);
    test::WriteFile(dir.File("tolvar.lock"), "pid 1\nprogram other\n");
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.File("tolvar.lock").c_str(), 0444), 0);
    }
    const int free = test::InChildProcessWithoutPrivileges(dir.Path(), [&] {
        FolderOwnerLock other = FolderOwnerLock::Take(dir.Path(), "tolvar", kPanel);
        if (other.outcome() != Outcome::Taken) {
            return 1;
        }
        const auto seen = FolderOwnerLock::Probe(dir.Path());
        other.Release();
        return seen && seen->pid == 1 ? 0 : 2;
    });
    EXPECT_EQ(free, 0);
    EXPECT_EQ(ReadFile(dir.File("tolvar.lock")), "pid 1\nprogram other\n");
}

TEST(FolderOwnerHolder, ReadsOnlyWhatFitsFromTextOfAnyOrigin) {
    struct Case {
        std::string text;
        long pid;  // 0: no holder
        std::string program;
        std::string panelUrl;
    };
    const std::string big(FolderOwnerHolder::kMostText, 'x');
    const Case cases[] = {
        {"pid 42\nprogram tolvard\npanel http://127.0.0.1:8642/\n", 42, "tolvard",
         "http://127.0.0.1:8642/"},
        {"panel https://box.example/p?q=1\nfuture key\npid 7\n", 7, "",
         "https://box.example/p?q=1"},
        {"pid 42\npid 43\nprogram a\nprogram b\n", 42, "a", ""},  // the first of each counts
        {"pid 42\nprogram tolvard", 42, "", ""},  // a last line cut off while being written
        {"pid 42\nprogram two words\npanel file:///etc/passwd\n", 42, "", ""},
        {"pid 42\nprogram x\npanel javascript:alert(1)\n", 42, "x", ""},
        {"pid 42\npanel http://\n", 42, "", ""},
        {"pid 42\npanel http://a\tb\n", 42, "", ""},
        {"pid 42\nprogram " + std::string(65, 'a') + "\n", 42, "", ""},
        {"pid 42\nprogram t\xc3\xb6lvar\n", 42, "", ""},
        {"pid 42\r\n", 0, "", ""},
        {"", 0, "", ""},
        {"pid\n", 0, "", ""},
        {"pid 0\n", 0, "", ""},
        {"pid -5\n", 0, "", ""},
        {"pid +5\n", 0, "", ""},
        {"pid 042\n", 0, "", ""},
        {"pid 1000000000\n", 0, "", ""},
        {"pid 99999999999999999999999\n", 0, "", ""},
        {"pid  42\n", 0, "", ""},
        {"PID 42\n", 0, "", ""},
        {std::string("pid 4\0"
                     "2\n",
                     7),
         0, "", ""},
        // Nothing past the bound is read, however much the file holds.
        {big + "\npid 42\n", 0, "", ""},
        {"pid 42\n" + big, 42, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        const auto holder = FolderOwnerHolder::Parse(c.text);
        if (c.pid == 0) {
            EXPECT_FALSE(holder);
            continue;
        }
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->pid, c.pid);
        EXPECT_EQ(holder->program, c.program);
        EXPECT_EQ(holder->panelUrl, c.panelUrl);
    }
    // What does not fit is not written either.
    EXPECT_EQ(FolderOwnerHolder::Text(42, "two words", "file:///x"), "pid 42\n");
}

TEST(FolderOwnerLock, AHugeOrDamagedLockFileOfALiveHolderIsReadWithinItsBound) {
    TempDir dir;
    FolderOwnerChild holder(dir.Path(), "tolvard", kPanel);
    ASSERT_EQ(holder.Answer(), "taken");
    // Damaged behind the holder's back: 16 MiB of junk after a line that no longer parses.
    {
        const int fd = open(dir.File("tolvar.lock").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string junk(1 << 20, '\n');
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
        }
        close(fd);
    }
    FolderOwnerLock refused = FolderOwnerLock::Take(dir.Path(), "tolvar", "");
    ASSERT_EQ(refused.outcome(), Outcome::HeldByOther);
    EXPECT_EQ(refused.holder().pid, 0) << "held, by a holder the file no longer names";
    EXPECT_TRUE(refused.holder().panelUrl.empty());
}

}  // namespace
}  // namespace tolvar
