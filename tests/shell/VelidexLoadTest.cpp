// The server-list library loaded as the program loads it, when the seed-server choice first
// needs it: not mapped before, found beside the program, every method bound by its exported
// name, and a missing or broken library said as such, not a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "shell/LoadedVelidex.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string Mappings() {
    return test::ReadFile("/proc/self/maps");
}

// Before any library is loaded: once one is, it stays the one for the process.
TEST(VelidexLoadTest, AMissingOrBrokenLibraryIsSaidAsSuch) {
    test::TempDir empty;
    test::TempDir broken;
    test::WriteFile(broken.File("libVelidex.so"), "not a library");
    test::TempDir otherLibrary;
    std::filesystem::copy_file(test::BinDir() + "/Vocabin.so", otherLibrary.File("libVelidex.so"));
    const struct {
        std::vector<std::string> directories;
        std::string said;
    } cases[] = {
        {{empty.Path()},
         "The server-list library libVelidex.so cannot be loaded: it is not installed"},
        {{"relative/bin"}, "it is not installed"},
        {{broken.Path()}, broken.File("libVelidex.so")},
        {{otherLibrary.Path()}, "no entry _ZN8CVelidexC1Ev"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LoadVelidexFrom(c.directories, error), nullptr) << c.said;
        EXPECT_THAT(error, HasSubstr(c.said));
    }
}

TEST(VelidexLoadTest, TheFirstUseLoadsTheLibraryBesideTheProgramAndItsMethodsWork) {
    EXPECT_THAT(Mappings(), Not(HasSubstr("libVelidex.so")));
    std::string error;
    const VelidexExports* library = LoadVelidex(error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_THAT(Mappings(), HasSubstr(test::BinDir() + "/libVelidex.so"));
    // Loaded once: a second call hands out the same exports.
    EXPECT_EQ(LoadVelidex(error), library);

    test::TempDir dir;
    const std::string path = dir.File("Velidex.txt");
    test::WriteFile(path, "add('1.2.3.4','4661','One','First')\r\nadd('5.6.7.8','4242','Two','')");
    LoadedVelidex list(*library);
    EXPECT_THAT(std::string(list.GetURL()), StartsWith("http://"));
    EXPECT_THAT(std::string(list.GetURL()), EndsWith(":90/pl/velidex/velidex.pl?sort=nr"));
    std::vector<std::string> shown;
    ASSERT_TRUE(list.ReadVelidexFile(
        path.c_str(), [&shown](std::string&& text) { shown.push_back(std::move(text)); }));
    EXPECT_THAT(shown, ElementsAre("add('1.2.3.4','4661','One','First')\n"
                                   "add('5.6.7.8','4242','Two','')"));
    std::string a, b, c, d;
    ASSERT_TRUE(list.GetNextEntry(a, b, c, d));
    EXPECT_EQ(a + "|" + b + "|" + c + "|" + d, "1.2.3.4|4661|One|First");
    EXPECT_FALSE(list.GetNextEntry(a, b, c, d));
    EXPECT_FALSE(list.ReadVelidexFile(dir.File("missing.txt").c_str(),
                                      [&shown](std::string&&) { shown.emplace_back(); }));
    EXPECT_EQ(shown.size(), 1U);
    // Without a widget application the library's box shows nothing and returns.
    library->showListText("text");
}

}  // namespace
}  // namespace tolvar
