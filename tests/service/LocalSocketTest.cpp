// The API's local socket on the real tolvard: where it lies for each served folder, that the
// service's own user is let in without logging in, and that it is gone after the stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "service/LocalSocketPlace.h"
#include "service/TolvardFixture.h"

namespace tolvar {
namespace {

using ::testing::HasSubstr;

TEST(LocalSocketPlace, EachServedFolderHasAFolderOfItsOwn) {
    struct Case {
        const char* path;
        const char* escaped;
    };
    // As systemd-escape --path writes them, so the name matches a template unit's instance.
    const Case cases[] = {
        {"/srv/eserver", "srv-eserver"},
        {"/srv/e server/", "srv-e\\x20server"},
        {"//srv//a-b", "srv-a\\x2db"},
        {"/home/ann/.hidden", "home-ann-.hidden"},
        {"/.x", "\\x2ex"},
        {"/", "-"},
        {"/srv/\xc3\xa9", "srv-\\xc3\\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapedPath(c.path), c.escaped) << c.path;

    const auto place = ChooseLocalSocketPlace("/srv/eserver", nullptr, "/run/user/1000");
    EXPECT_EQ(place.path, "/run/user/1000/tolvard/srv-eserver/tolvard.sock");
    EXPECT_TRUE(place.ours);
    // systemd's folder is already the instance's own, and only the first of a list is taken.
    const auto unit =
        ChooseLocalSocketPlace("/srv/eserver", "/run/tolvard/srv-eserver:/run/x", "/run/user/1000");
    EXPECT_EQ(unit.path, "/run/tolvard/srv-eserver/tolvard.sock");
    EXPECT_FALSE(unit.ours);
    EXPECT_TRUE(ChooseLocalSocketPlace("/srv/eserver", "", "").path.empty());
    // A deep folder is named by a digest, so the socket's path still fits an address, and
    // two deep folders still differ.
    const std::string deep = "/srv/" + std::string(120, 'a');
    const auto first = ChooseLocalSocketPlace(deep + "1", nullptr, "/run/user/1000");
    const auto second = ChooseLocalSocketPlace(deep + "2", nullptr, "/run/user/1000");
    EXPECT_LE(first.path.size(), 107u);
    EXPECT_NE(first.path, second.path);
}

class LocalSocketTest : public test::TolvardFixture {};

TEST_F(LocalSocketTest, TheOwnUserIsAnsweredWithoutLoginAndTheSocketGoesWithTheService) {
    auto program = StartWithApi();
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    const std::string folder = Runtime() + "/tolvard/" + EscapedPath(server_.Path());
    EXPECT_EQ(socket_, folder + "/tolvard.sock");
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(socket_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    // No session, token or CSRF header: reading and changing are both allowed.
    const auto state = Ask("GET", "/api/state", "", {}, socket_);
    EXPECT_EQ(state.status, 200) << state.head;
    EXPECT_EQ(state.body.value("phase", ""), "running");
    const auto command = Ask("POST", "/api/command", R"({"command":"g"})", {}, socket_);
    EXPECT_EQ(command.status, 200) << command.head;
    EXPECT_EQ(Ask("GET", "/metrics", "", {}, socket_).status, 200);
    // The port still wants its credentials.
    EXPECT_EQ(Ask("GET", "/api/state").status, 401);
    const auto stop = Ask("POST", "/api/server/stop", "", {}, socket_);
    EXPECT_EQ(stop.status, 200) << stop.head;
    EXPECT_EQ(stop.body.value("running", true), false);

    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_FALSE(std::filesystem::exists(socket_));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LocalSocketTest, TwoFoldersOfOneUserGetTwoSockets) {
    test::TempDir other;
    MakeServerFolder(other);
    auto first = StartWithApi();
    auto second = Start(other.Path());
    ASSERT_TRUE(second->WaitForOutput(kLocalSocket, kLimit)) << second->Output();
    const std::string secondSocket = SocketOf(second->Output());
    EXPECT_NE(secondSocket, socket_);
    EXPECT_THAT(secondSocket, HasSubstr(EscapedPath(other.Path())));
    EXPECT_EQ(Ask("GET", "/api/state", "", {}, socket_).status, 200);
    EXPECT_EQ(Ask("GET", "/api/state", "", {}, secondSocket).status, 200);
    second->Signal(SIGTERM);
    EXPECT_EQ(second->WaitForExit(kLimit), 0) << second->Output();
    // The first one's socket is left alone by the other's stop.
    EXPECT_EQ(Ask("GET", "/api/state", "", {}, socket_).status, 200);
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitForExit(kLimit), 0) << first->Output();
}

TEST_F(LocalSocketTest, SystemdsRuntimeFolderIsUsedAndOneOpenToOthersRefused) {
    const std::string unitFolder = home_.File("unit");
    ASSERT_EQ(mkdir(unitFolder.c_str(), 0700), 0);
    auto program = StartWithApi({"RUNTIME_DIRECTORY=" + unitFolder});
    EXPECT_EQ(socket_, unitFolder + "/tolvard.sock");
    EXPECT_EQ(Ask("GET", "/api/state", "", {}, socket_).status, 200);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    EXPECT_FALSE(std::filesystem::exists(socket_));
    // systemd's folder is systemd's to take away.
    EXPECT_TRUE(std::filesystem::exists(unitFolder));

    ASSERT_EQ(chmod(unitFolder.c_str(), 0755), 0);
    program = Start(server_.Path(), {"RUNTIME_DIRECTORY=" + unitFolder});
    EXPECT_EQ(program->WaitForExit(kLimit), 6) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("is open to other users"));
}

}  // namespace
}  // namespace tolvar
