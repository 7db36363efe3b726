// The writer of the program's own files, beyond the planted links that the shell's table covers:
// the statistics file's heading, and what else may stand where an own file goes.
#include "config/OwnFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "config/StatsCsvFile.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "monitor/StatsCsv.h"

namespace tolvar {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(OwnFileTest, AppendingWritesTheHeadingOnlyIntoANewOrEmptyFile) {
    test::TempDir dir;
    const std::string path = dir.File("stats.csv");
    ASSERT_TRUE(AppendStatsCsv(path, {60, 1, 2, 3}));
    ASSERT_TRUE(AppendStatsCsv(path, {120, 4, 5, 6}));
    EXPECT_EQ(test::ReadFile(path),
              StatsCsvHeader() + "1970-01-01T00:01:00Z,1,2,3\n" + "1970-01-01T00:02:00Z,4,5,6\n");

    // A file of an earlier version, readable by others, becomes the user's alone.
    const std::string empty = dir.File("empty.csv");
    test::WriteFile(empty, "");
    ASSERT_EQ(::chmod(empty.c_str(), 0644), 0);
    ASSERT_TRUE(AppendStatsCsv(empty, {60, 1, 2, 3}));
    EXPECT_EQ(test::ReadFile(empty), StatsCsvHeader() + "1970-01-01T00:01:00Z,1,2,3\n");
    EXPECT_EQ(ModeOf(empty), 0600u);

    EXPECT_FALSE(AppendStatsCsv(dir.File("no/such/folder.csv"), {60, 1, 2, 3}));
}

// A second name of another file, a pipe, a folder: adding to them would write where the
// program's file is not, so nothing is written.
TEST(OwnFileTest, AppendingRefusesWhatIsNoPlainFileOfItsOwn) {
    test::TempDir dir;
    const std::string other = dir.File("other");
    test::WriteFile(other, "kept\n");
    const std::string hardLink = dir.File("hard");
    ASSERT_EQ(::link(other.c_str(), hardLink.c_str()), 0);
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.File("folder");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {hardLink, pipe, folder}) {
        int error = 0;
        EXPECT_FALSE(AppendOwnFile(path, "header\n", "line\n", &error)) << path;
        EXPECT_NE(error, 0) << path;
    }
    EXPECT_EQ(test::ReadFile(other), "kept\n");
}

TEST(OwnFileTest, AFolderForOwnFilesIsTheUsersAlone) {
    test::TempDir dir;
    const std::string made = dir.File("made");
    EXPECT_TRUE(MakeOwnFolder(made));
    EXPECT_EQ(ModeOf(made), 0700u);
    ASSERT_EQ(::chmod(made.c_str(), 0755), 0);
    EXPECT_TRUE(MakeOwnFolder(made));
    EXPECT_EQ(ModeOf(made), 0700u);

    const std::string plain = dir.File("plain");
    test::WriteFile(plain, "");
    EXPECT_FALSE(MakeOwnFolder(plain));
}

}  // namespace
}  // namespace tolvar
