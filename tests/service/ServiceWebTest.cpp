// The web panel as the real tolvard serves it from the build tree's copy: its files open to all
// with their type and policy, nothing outside them, and the texts of the service's language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "service/TolvardFixture.h"

namespace tolvar::test {
namespace {

using ::testing::HasSubstr;

class ServiceWebTest : public TolvardFixture {};

TEST_F(ServiceWebTest, ThePanelIsServedWithoutALoginAndNothingBesideIt) {
    const auto tolvard = StartWithApi();
    const TolvardAnswer index = Ask("GET", "/");
    EXPECT_EQ(index.status, 200) << index.head;
    EXPECT_THAT(index.head, HasSubstr("Content-Type: text/html; charset=utf-8"));
    EXPECT_THAT(index.head, HasSubstr("Content-Security-Policy: default-src 'self'; connect-src "
                                      "'self' ws://127.0.0.1:" +
                                      std::to_string(port_)));
    EXPECT_THAT(index.head, HasSubstr("X-Content-Type-Options: nosniff"));
    EXPECT_EQ(Ask("GET", "/app.js").status, 200);
    // Beside the panel's folder in the build tree lie the programs and libraries.
    for (const char* path :
         {"/../../bin/tolvard", "/..%2f..%2fbin%2ftolvard", "/%00", "/nothing.js"})
        EXPECT_EQ(Ask("GET", path).status, 404) << path;
    EXPECT_EQ(Ask("POST", "/index.html").status, 403);
    EXPECT_EQ(Ask("GET", "/api/nothing").status, 401);
}

TEST_F(ServiceWebTest, TheTextsAreThoseOfTheServicesLanguage) {
    struct Case {
        const char* language;  // [Control] language
        const char* expected;
        const char* text1;  // Vocabin's text 1 in that language
    };
    const Case cases[] = {{"", "en", "Server configuration"}, {"de", "de", ""}};
    std::string english;
    for (const Case& c : cases) {
        WriteFile(
            server_.File("tolvar.ini"),
            std::string("[Control]\r\nserverExe=eserver-sim\r\nlanguage=") + c.language + "\r\n");
        const auto tolvard = StartWithApi();
        const TolvardAnswer texts = Ask("GET", "/api/texts");
        ASSERT_EQ(texts.status, 200) << texts.head;
        EXPECT_EQ(texts.body.value("lang", ""), c.expected);
        const std::string first = texts.body["texts"].value("1", "");
        if (*c.text1 != '\0') {
            EXPECT_EQ(first, c.text1);
        }
        if (english.empty()) {
            english = first;
        } else {
            EXPECT_NE(first, english) << "the German table gave the English text";
        }
    }
}

TEST_F(ServiceWebTest, TheExecutablesOfTheFolderAreOfferedToASessionOrToken) {
    WriteFile(server_.File("eserver-two"), "#!/bin/sh\n");
    std::filesystem::permissions(server_.File("eserver-two"), std::filesystem::perms::owner_all);
    WriteFile(server_.File("eserver.txt"), "not a program");
    const std::string token = NewToken("web");
    const auto tolvard = StartWithApi();
    EXPECT_EQ(Ask("GET", "/api/executables").status, 401);
    const TolvardAnswer offered =
        Ask("GET", "/api/executables", "", {"Authorization: Bearer " + token});
    ASSERT_EQ(offered.status, 200) << offered.head;
    EXPECT_EQ(offered.body["executables"], nlohmann::json({"eserver-sim", "eserver-two"}));
}

}  // namespace
}  // namespace tolvar::test
