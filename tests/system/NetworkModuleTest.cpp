// The program's way to the network: the library that holds Qt Network is loaded when a request
// or a link to a service is first made, and a missing or broken one is said as such, not a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "HttpSimChild.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "network/ApiLink.h"
#include "network/HttpGet.h"
#include "system/DetectionRequest.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Mappings() {
    return test::ReadFile("/proc/self/maps");
}

// Before any library is loaded: once one is, it stays the one for the process.
TEST(NetworkModuleTest, AMissingOrBrokenLibraryIsSaidAsSuch) {
    test::TempDir empty;
    test::TempDir broken;
    test::WriteFile(broken.File("tolvar-network.so"), "not a library");
    test::TempDir otherLibrary;
    std::filesystem::copy_file(test::BinDir() + "/Vocabin.so",
                               otherLibrary.File("tolvar-network.so"));
    const struct {
        std::vector<std::string> directories;
        std::string said;
    } cases[] = {
        {{empty.Path()},
         "The network library tolvar-network.so cannot be loaded: it is not "
         "installed"},
        {{"relative/bin"}, "it is not installed"},
        {{broken.Path()}, broken.File("tolvar-network.so")},
        {{otherLibrary.Path()}, "no entry TolvarMakeHttpGet1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LoadHttpGet(c.directories, error), nullptr) << c.said;
        EXPECT_THAT(error, HasSubstr(c.said));
    }
    EXPECT_THAT(Mappings(), Not(HasSubstr("libQt6Network")));
}

TEST(NetworkModuleTest, TheFirstRequestLoadsTheLibraryBesideTheProgram) {
    EXPECT_THAT(Mappings(), Not(HasSubstr("tolvar-network.so")));
    EXPECT_THAT(Mappings(), Not(HasSubstr("libQt6Network")));
    test::HttpSimChild sim(test::BinDir() + "/http-sim", {"--detect-body", "198.51.100.9\n"});
    ASSERT_TRUE(sim.Started());
    DetectionRequest request;
    std::optional<PageAnswer> answer;
    request.Ask(sim.Url("/detectip.php"), [&answer](const PageAnswer& a) { answer = a; });
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000));
    EXPECT_TRUE(answer->reached);
    EXPECT_EQ(answer->body, "198.51.100.9\n");
    EXPECT_THAT(Mappings(), HasSubstr(test::BinDir() + "/tolvar-network.so"));
    EXPECT_THAT(Mappings(), HasSubstr("libQt6Network"));
}

TEST(NetworkModuleTest, TheFirstLinkToAServiceLoadsTheLibraryAndItsWebSockets) {
    EXPECT_THAT(Mappings(), Not(HasSubstr("tolvar-network.so")));
    EXPECT_THAT(Mappings(), Not(HasSubstr("libQt6WebSockets")));
    std::string error;
    const std::unique_ptr<ApiLink> link = MakeApiLink(error);
    ASSERT_NE(link, nullptr) << error;
    EXPECT_THAT(Mappings(), HasSubstr(test::BinDir() + "/tolvar-network.so"));
    EXPECT_THAT(Mappings(), HasSubstr("libQt6WebSockets"));
}

}  // namespace
}  // namespace tolvar
