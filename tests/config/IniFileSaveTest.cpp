#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "FileSizeLimit.h"
#include "config/AtomicFileWrite.h"
#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using test::Crlf;
using test::FileSizeLimit;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(IniFileSave, FailingPartWayLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    const std::string old = "[server]\r\nname=old one\r\nodd line\r\n";
    WriteFile(path, old);

    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.SetString("server", "welcome[0]", std::string(4096, 'w'));
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_THAT(DirectoryEntries(dir.Path()), ::testing::ElementsAre("tolvar.ini"));
}

TEST(IniFileSave, KeepsThePermissionBitsOfTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    WriteFile(path, "[s]\nk=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.SetString("s", "k", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ReadFile(path), Crlf("[s]\nk=2\n\n"));
    EXPECT_THAT(DirectoryEntries(dir.Path()), ::testing::ElementsAre("tolvar.ini"));
}

TEST(IniFileSave, NewFileGetsTheUsualPermissions) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    mode_t previous = ::umask(022);
    IniFile ini(path);
    ini.SetString("s", "k", "1");
    EXPECT_TRUE(ini.Save());
    ::umask(previous);
    EXPECT_EQ(ModeOf(path), 0644u);
}

TEST(IniFileSave, ALinkStaysALinkToTheNewContent) {
    TempDir dir;
    const std::string target = dir.File("real.ini");
    const std::string link = dir.File("tolvar.ini");
    WriteFile(target, "[s]\nk=1\n");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    IniFile ini(link);
    ASSERT_TRUE(ini.Load());
    ini.SetString("s", "k", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), Crlf("[s]\nk=2\n\n"));
}

TEST(IniFileSave, MissingDirectoryWritesNothing) {
    TempDir dir;
    IniFile ini(dir.File("no/such/dir/tolvar.ini"));
    ini.SetString("s", "k", "1");
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(DirectoryEntries(dir.Path()).empty());
}

// A store that could not read its file holds none of the file's keys, so saving it would lose
// them: it refuses, whoever the caller, and a load that reads the file lifts the refusal.
TEST(IniFileSave, AStoreWhoseFileCouldNotBeReadRefusesToSave) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    const std::string content = Crlf("[server]\nname=Operator's\n[Control]\nEntry=Home\n");
    WriteFile(path, content);
    ASSERT_TRUE(test::GiveToOrdinaryUser(dir.Path()));
    ASSERT_TRUE(test::GiveToOrdinaryUser(path));
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);

    const int outcome = test::InChildProcessWithoutPrivileges(dir.Path(), [&] {
        IniFile ini(path);
        if (ini.Load() || ini.LastError() != "Unable to open ini file.") {
            return 1;
        }
        ini.SetString("server", "thisIP", "198.51.100.9");
        int error = 0;
        if (ini.Save(&error) || error != EACCES) {
            return 2;
        }
        if (::chmod(path.c_str(), 0600) != 0 || !ini.Load()) {
            return 3;
        }
        return ini.Save() ? 0 : 4;
    });
    if (outcome == 101) {
        GTEST_SKIP() << dir.Path() << " is out of the unprivileged user's reach";
    }
    EXPECT_EQ(outcome, 0);
    // The load merged the file behind the key set before it.
    EXPECT_EQ(ReadFile(path),
              Crlf("[server]\nthisIP=198.51.100.9\nname=Operator's\n\n[Control]\nEntry=Home\n\n"));
}

// Links made in a temporary directory: each pair is a link's name and what it points to, where a
// target starting with "@" is the directory's own path followed by the rest.
struct LinkCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> folders;
    const char* written;  // null: the save fails
    int error;
};

TEST(IniFileSave, ALinkToAFileNotThereYetGetsThatFileWritten) {
    const LinkCase cases[] = {
        {"absolute", {{"tolvar.ini", "@/real.ini"}}, {}, "real.ini", 0},
        {"relative", {{"tolvar.ini", "conf/real.ini"}}, {"conf"}, "conf/real.ini", 0},
        {"a chain, each relative to its own folder",
         {{"tolvar.ini", "sub/next.ini"}, {"sub/next.ini", "../real.ini"}},
         {"sub"},
         "real.ini",
         0},
        {"into a missing folder", {{"tolvar.ini", "gone/real.ini"}}, {}, nullptr, ENOENT},
        {"a loop", {{"tolvar.ini", "tolvar.ini"}}, {}, nullptr, ELOOP},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        for (const std::string& folder : c.folders) {
            std::filesystem::create_directory(dir.File(folder));
        }
        for (const auto& [name, target] : c.links) {
            const std::string to = target[0] == '@' ? dir.Path() + target.substr(1) : target;
            ASSERT_EQ(::symlink(to.c_str(), dir.File(name).c_str()), 0);
        }

        IniFile ini(dir.File("tolvar.ini"));
        ini.SetString("s", "k", "1");
        int error = -1;
        EXPECT_EQ(ini.Save(&error), c.written != nullptr);
        EXPECT_EQ(error, c.error);
        for (const auto& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link.first))) << link.first;
        }
        if (c.written != nullptr) {
            EXPECT_EQ(ReadFile(dir.File(c.written)), Crlf("[s]\nk=1\n\n"));
        }
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
            ++entries;
        }
        EXPECT_EQ(entries, c.links.size() + c.folders.size() + (c.written != nullptr ? 1 : 0));
    }
}

// A save killed part-way, as a crash or a kill would end it: the file size limit's signal ends
// the child in the middle of writing its temporary.
TEST(IniFileSave, TheTemporaryOfAKilledSaveGoesWithTheNextSave) {
    TempDir dir;
    const std::string path = dir.File("tolvar.ini");
    WriteFile(path, "[s]\nk=old\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &size);
        WriteFileAtomically(path, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_THAT(
        DirectoryEntries(dir.Path()),
        ::testing::UnorderedElementsAre(
            "tolvar.ini", ::testing::StartsWith("tolvar.ini.tmp-" + std::to_string(child) + "-")));
    EXPECT_EQ(ReadFile(path), "[s]\nk=old\n");

    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.SetString("s", "k", "new");
    ASSERT_TRUE(ini.Save());
    EXPECT_THAT(DirectoryEntries(dir.Path()), ::testing::ElementsAre("tolvar.ini"));
    EXPECT_EQ(ReadFile(path), Crlf("[s]\nk=new\n\n"));
}

// The number of a process that has ended, as the writer of a leftover temporary is.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(IniFileSave, LeavesFilesOfOtherPatternsAndOfWritersThatStillRun) {
    TempDir dir;
    const std::string gone = std::to_string(EndedProcess());
    const std::string own = std::to_string(::getpid());
    const std::string prefix = "tolvar.ini.tmp-";
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {prefix + gone + "-0-123", true},
        {prefix + gone + "-17-99999", true},
        // This process runs, and another save of it may be under way.
        {prefix + own + "-0-123", false},
        {prefix + "1-0-123", false},  // init always runs
        {prefix + "0-0-123", false},  // 0 names no writer
        {prefix + "99999999999999999999-0-1", false},
        {prefix + gone, false},
        {prefix + gone + "-0", false},
        {prefix + gone + "-0-", false},
        {prefix + gone + "-x-1", false},
        {prefix + gone + "-0-1.bak", false},
        {prefix + "+" + gone + "-0-1", false},
        {prefix + "-" + gone + "-0-1", false},
        {"Tolvar.ini.tmp-" + gone + "-0-1", false},
        {"other.ini.tmp-" + gone + "-0-1", false},
        {"xtolvar.ini.tmp-" + gone + "-0-1", false},
        {"tolvar.ini.old", false},
    };
    for (const Case& c : cases) {
        WriteFile(dir.File(c.name), "left over");
    }
    // Of the pattern and of an ended process, but not a file, or still held by a writer whose
    // process number this process cannot see.
    const std::string folder = prefix + gone + "-1-1";
    const std::string link = prefix + gone + "-2-2";
    const std::string held = prefix + gone + "-3-3";
    std::filesystem::create_directory(dir.File(folder));
    ASSERT_EQ(::symlink("tolvar.ini.old", dir.File(link).c_str()), 0);
    WriteFile(dir.File(held), "being written");
    const int holder = ::open(dir.File(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    IniFile ini(dir.File("tolvar.ini"));
    ini.SetString("s", "k", "1");
    ASSERT_TRUE(ini.Save());
    ::close(holder);

    for (const Case& c : cases) {
        EXPECT_EQ(test::FileExists(dir.File(c.name)), !c.removed) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(folder)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link)));
    EXPECT_EQ(ReadFile(dir.File(held)), "being written");
}

}  // namespace
}  // namespace tolvar
