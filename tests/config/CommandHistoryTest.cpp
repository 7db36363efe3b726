#include "config/CommandHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;

TEST(CommandHistoryTest, BrowsingGoesBackAndForthAndReturnsToTheTypedText) {
    CommandHistory history;
    for (const char* command : {"vs", "g", "", "g", "m a\nquit", "vc 10"}) {
        history.Add(command);
    }
    EXPECT_THAT(history.Entries(), ElementsAre("vs", "g", "vc 10"));
    EXPECT_EQ(history.Older("half typ"), "vc 10");
    EXPECT_EQ(history.Older("ignored"), "g");
    EXPECT_EQ(history.Older("ignored"), "vs");
    EXPECT_EQ(history.Older("ignored"), "vs") << "the oldest stays";
    EXPECT_EQ(history.Newer(), "g");
    EXPECT_EQ(history.Newer(), "vc 10");
    EXPECT_EQ(history.Newer(), "half typ");
    history.Add("quit");
    EXPECT_EQ(history.Older(""), "quit") << "a new command starts browsing anew";
}

TEST(CommandHistoryTest, TheFileKeepsTheNewestCommandsAndIsTheUsersAlone) {
    test::TempDir dir;
    const std::string path = dir.File(CommandHistory::kFileName);
    CommandHistory history(3);
    for (const char* command : {"a", "b", "c", "d"}) {
        history.Add(command);
    }
    ASSERT_TRUE(history.Save(path));
    EXPECT_EQ(test::ReadFile(path), "b\nc\nd\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::WriteFile(path, "one\r\n\ntwo\nthree\nfour\nfive");
    CommandHistory loaded(3);
    loaded.Load(path);
    EXPECT_THAT(loaded.Entries(), ElementsAre("three", "four", "five"));
    loaded.Load(dir.File("missing"));
    EXPECT_TRUE(loaded.Entries().empty());

    // A link planted in its place shows nothing of the file it leads to.
    const std::string link = dir.File("link");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    loaded.Load(link);
    EXPECT_TRUE(loaded.Entries().empty());
}

}  // namespace
}  // namespace tolvar
