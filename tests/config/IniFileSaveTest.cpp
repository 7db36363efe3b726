#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "config/IniFile.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using test::Crlf;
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

// Makes every write past `bytes` fail with EFBIG for the lifetime of the object: a real short
// disk, as far as the writing code can tell, without a mock.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previousHandler_{};
};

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

}  // namespace
}  // namespace tolvar
