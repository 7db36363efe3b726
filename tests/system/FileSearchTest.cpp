// The file search for the server executable, on real files in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "system/FileSearch.h"
#include "system/WildcardMatch.h"

namespace tolvar {
namespace {

using Names = std::vector<std::string>;

TEST(WildcardMatch, StarAndQuestionMarkOnly) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"eserver*", "eserver", true},
        {"eserver*", "eserver-16.41.i686-win32.exe", true},
        {"eserver*", "Eserver-x", false},  // letter case counts
        {"eserver*", "my-eserver", false},
        {"*.exe", "eserver.exe", true},
        {"*.exe", "eserver.exe.bak", false},
        {"e?erver", "eserver", true},
        {"e?erver", "eerver", false},
        {"*a*b*", "xxaxxbxx", true},
        {"*a*b", "abab", true},
        {"*a*b", "abba", false},
        {"[ab]", "[ab]", true},  // brackets stand for themselves
        {"[ab]", "a", false},
        {"*", "", true},
        {"*", "*x", true},  // a star in the name does not stop the pattern's star
        {"a*", "a*b", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
    EXPECT_TRUE(HasWildcards("eserver*"));
    EXPECT_TRUE(HasWildcards("e?"));
    EXPECT_FALSE(HasWildcards("/opt/eserver-16.41.i686-win32.exe"));
}

class FileSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeFile("eserver-16.41.i686-win32.exe", 0755);
        MakeFile("eserver-test.exe", 0644);
        MakeFile("readme.txt", 0644);
        ASSERT_EQ(::mkdir(dir_.File("eserver-dir").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("eserver-16.41.i686-win32.exe", dir_.File("eserver-link").c_str()), 0);
        ASSERT_EQ(::symlink("missing", dir_.File("eserver-dangling").c_str()), 0);
    }
    void MakeFile(const std::string& name, mode_t mode) {
        test::WriteFile(dir_.File(name), "#!/bin/sh\n");
        ASSERT_EQ(::chmod(dir_.File(name).c_str(), mode), 0);
    }

    test::TempDir dir_;
    test::CurrentDir current_{dir_.Path()};
};

TEST_F(FileSearch, PatternsMatchRegularFilesOfTheCurrentDirectory) {
    EXPECT_EQ(FindFiles("eserver*"),
              (Names{"eserver-16.41.i686-win32.exe", "eserver-link", "eserver-test.exe"}));
    EXPECT_EQ(FindFiles("eserver-????.exe"), Names{"eserver-test.exe"});
    EXPECT_EQ(FindFiles("eserver-test.exe"), Names{"eserver-test.exe"});
    EXPECT_EQ(FindFiles("./eserver-t*"), Names{"eserver-test.exe"});
    EXPECT_TRUE(AnyFileMatches("*.txt"));
}

TEST_F(FileSearch, ExecutablesOnlyWhereAsked) {
    EXPECT_EQ(FindFiles("eserver*", FileFilter::kExecutables),
              (Names{"eserver-16.41.i686-win32.exe", "eserver-link"}));
    EXPECT_FALSE(AnyFileMatches("eserver-test.exe", FileFilter::kExecutables));
}

TEST_F(FileSearch, AbsolutePathsLookInTheirOwnDirectory) {
    const test::TempDir elsewhere;
    {
        const test::CurrentDir away(elsewhere.Path());
        EXPECT_EQ(FindFiles(dir_.File("eserver-16.41.i686-win32.exe")),
                  Names{"eserver-16.41.i686-win32.exe"});
        EXPECT_EQ(FindFiles(dir_.File("*.exe")),
                  (Names{"eserver-16.41.i686-win32.exe", "eserver-test.exe"}));
        EXPECT_TRUE(FindFiles("eserver*").empty());
    }
}

TEST_F(FileSearch, NothingMatches) {
    for (const char* pattern : {"nothing*", "eserver-dir", "eserver-dangling", "*.EXE", "",
                                "eserver-dir/", ".", "..", "/no/such/dir/eserver*"}) {
        EXPECT_TRUE(FindFiles(pattern).empty()) << pattern;
        EXPECT_FALSE(AnyFileMatches(pattern)) << pattern;
    }
}

}  // namespace
}  // namespace tolvar
