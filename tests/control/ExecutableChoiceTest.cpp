// Which eserver program runs: the programs offered from the current folder, the one marked in a
// list, and the program-wide choice that the start reads.
#include "control/ExecutableChoice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/ServerExePath.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;

TEST(ExecutableChoiceTest, SelectsTheEqualNameElseTheFirst) {
    const std::vector<std::string> listed = {"eserver-16.41.i686-win32.exe", "eserver-test.exe"};
    struct Case {
        std::string programWide;
        int expected;
    };
    const Case cases[] = {
        {"eserver-test.exe", 1},
        {"eserver-16.41.i686-win32.exe", 0},
        {"ESERVER-TEST.EXE", 0},  // case counts
        {"eserver-*", 0},         // a pattern is no name here
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExecutableToSelect(listed, c.programWide), c.expected) << c.programWide;
        ServerExePath path(c.programWide);
        EXPECT_EQ(ExecutableChoice(&path).ToMark(listed), c.expected) << c.programWide;
    }
    EXPECT_EQ(ExecutableToSelect({}, "eserver-test.exe"), -1);
}

TEST(ExecutableChoiceTest, OffersOnlyExecutableRegularFilesNamedEserver) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    for (const char* name : {"eserver-b", "eserver-a", "eserver", "my-eserver", "Eserver-c"}) {
        test::WriteFile(dir.File(name), "#!/bin/sh\n");
        ASSERT_EQ(::chmod(dir.File(name).c_str(), 0755), 0);
    }
    test::WriteFile(dir.File("eserver-notes.txt"), "not a program\n");
    std::filesystem::create_directory(dir.File("eserver-dir"));
    ASSERT_EQ(::chmod(dir.File("eserver-dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir.File("eserver-a").c_str(), dir.File("eserver-link").c_str()), 0);

    // A file without execute permission is left out also for root, who could read it.
    EXPECT_THAT(ServerExecutables(),
                ElementsAre("eserver", "eserver-a", "eserver-b", "eserver-link"));
    ServerExePath path;
    EXPECT_EQ(ExecutableChoice(&path).Offered(), ServerExecutables());
}

TEST(ExecutableChoiceTest, TheChoiceIsTheProgramWidePathAndTheStartAsksWhetherItIsThere) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    test::WriteFile(dir.File("eserver-a"), "#!/bin/sh\n");
    ServerExePath path("eserver-gone");
    ExecutableChoice choice(&path);
    EXPECT_FALSE(choice.ChosenExists());
    choice.Choose("eserver-a");
    EXPECT_EQ(path.Get(), "eserver-a");
    EXPECT_EQ(choice.Chosen(), "eserver-a");
    EXPECT_TRUE(choice.ChosenExists());
    // The launch uses the text as it stands, so a pattern that matches a file is there too.
    choice.Choose("eserver-?");
    EXPECT_TRUE(choice.ChosenExists());
    choice.Choose("");
    EXPECT_FALSE(choice.ChosenExists());

    // Without a program-wide path there is nothing to choose.
    ExecutableChoice alone(nullptr);
    alone.Choose("eserver-a");
    EXPECT_EQ(alone.Chosen(), "");
    EXPECT_FALSE(alone.ChosenExists());
}

}  // namespace
}  // namespace tolvar
