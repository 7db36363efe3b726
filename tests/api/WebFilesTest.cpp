#include "api/WebFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

using test::TempDir;
using test::WriteFile;

std::string HeaderOf(const ApiResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name)
            return value;
    }
    return "";
}

// A panel folder beside a secret one: links out of it, links within it, a hidden file, a file
// of no panel type and a file beyond the size bound must all stay unserved.
class WebFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Web() + "/pages");
        fs::create_directories(root_.File("secret"));
        WriteFile(Web() + "/index.html", "<!doctype html>");
        WriteFile(Web() + "/app.js", "export {}");
        WriteFile(Web() + "/pages/login.js", "export {}");
        WriteFile(Web() + "/.hidden.js", "hidden");
        WriteFile(Web() + "/notes.md", "no type");
        WriteFile(Web() + "/huge.js", std::string(WebFiles::kMostFileBytes + 1, 'x'));
        WriteFile(root_.File("secret/key.js"), "secret");
        fs::create_symlink(root_.File("secret/key.js"), Web() + "/key.js");
        fs::create_symlink(root_.File("secret"), Web() + "/out");
        fs::create_symlink(Web() + "/app.js", Web() + "/alias.js");
        std::string error;
        ASSERT_TRUE(files_.Load(Web(), error)) << error;
    }

    std::string Web() const { return root_.File("web"); }

    TempDir root_;
    WebFiles files_;
};

TEST_F(WebFilesTest, OnlyThePanelsOwnRegularFilesAreServed) {
    EXPECT_EQ(files_.Answer("/", "", "h").body, "<!doctype html>");
    EXPECT_EQ(files_.Answer("/pages/login.js", "", "h").status, 200);
    const char* refused[] = {
        "/key.js",            // a link out of the folder
        "/out/key.js",        // through a linked folder
        "/alias.js",          // a link within it: links are never followed
        "/../secret/key.js",  // climbing out
        "/pages/../app.js",   // climbing within
        "/%2e%2e/secret/key.js",
        "/pages%2flogin.js",
        "//app.js",
        "/app.js/",
        "/.hidden.js",
        "/notes.md",
        "/huge.js",
        "app.js",
        "/app.js\\",
        "",
    };
    for (const char* path : refused)
        EXPECT_EQ(files_.Answer(path, "", "h").status, 404) << path;
    const std::string withNul("/app.js\0.html", 13);
    EXPECT_EQ(files_.Answer(withNul, "", "h").status, 404);
    EXPECT_EQ(files_.Count(), 3u);
}

TEST_F(WebFilesTest, AnswersCarryTypeTagAndPolicyAndAnUnchangedFileIsNotSentAgain) {
    const ApiResponse script = files_.Answer("/app.js", "", "127.0.0.1:4680");
    EXPECT_EQ(script.contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(HeaderOf(script, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(HeaderOf(script, "Content-Security-Policy"),
              "default-src 'self'; connect-src 'self' ws://127.0.0.1:4680 wss://127.0.0.1:4680; "
              "img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; "
              "frame-ancestors 'none'");
    const std::string tag = HeaderOf(script, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_NE(tag, HeaderOf(files_.Answer("/", "", "h"), "ETag"));
    const ApiResponse again = files_.Answer("/app.js", tag, "h");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(files_.Answer("/app.js", "\"0000000000000000\"", "h").status, 200);
    // A Host that could add a directive of its own names no socket address.
    EXPECT_EQ(HeaderOf(files_.Answer("/", "", "h; script-src *"), "Content-Security-Policy")
                  .find("script-src"),
              std::string::npos);
}

TEST(WebFiles, AFolderWithoutAnIndexIsRefused) {
    TempDir folder;
    WriteFile(folder.File("app.js"), "export {}");
    WebFiles files;
    std::string error;
    EXPECT_FALSE(files.Load(folder.Path(), error));
    EXPECT_NE(error.find("index.html"), std::string::npos) << error;
    EXPECT_FALSE(files.Load(folder.File("none"), error));
}

}  // namespace
}  // namespace tolvar::api
