// TLS lives in a library of its own, loaded when a listener is asked for it: a missing or broken
// one is said as such, not a crash, and until then no OpenSSL is mapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/HttpListener.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"

namespace tolvar::api {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Before any library is loaded: once one is, it stays the one for the process.
TEST(TlsLibraryTest, AMissingOrBrokenLibraryIsSaidAsSuch) {
    test::TempDir empty;
    test::TempDir broken;
    test::WriteFile(broken.File("tolvard-tls.so"), "not a library");
    test::TempDir otherLibrary;
    std::filesystem::copy_file(test::BinDir() + "/Vocabin.so", otherLibrary.File("tolvard-tls.so"));
    const struct {
        std::vector<std::string> directories;
        std::string said;
    } cases[] = {
        {{empty.Path()}, "The TLS library tolvard-tls.so cannot be loaded: it is not installed"},
        {{"relative/bin"}, "it is not installed"},
        {{broken.Path()}, broken.File("tolvard-tls.so")},
        {{otherLibrary.Path()}, "no entry TolvarMakeTlsListener1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LoadTlsListener(
                      c.directories, {}, [](ApiRequest, Reply) {}, "cert.pem", "key.pem", error),
                  nullptr)
            << c.said;
        EXPECT_THAT(error, HasSubstr(c.said));
    }
    const std::string mappings = test::ReadFile("/proc/self/maps");
    EXPECT_THAT(mappings, Not(HasSubstr("libssl")));
    EXPECT_THAT(mappings, Not(HasSubstr("libcrypto")));
}

// The library's own refusal of the files comes back through the same error.
TEST(TlsLibraryTest, TheLibraryBesideTheProgramSaysWhatIsWrongWithTheFiles) {
    std::string error;
    EXPECT_EQ(LoadTlsListener(
                  {test::BinDir()}, {}, [](ApiRequest, Reply) {}, "/nonexistent.pem",
                  "/nonexistent-key.pem", error),
              nullptr);
    EXPECT_THAT(error, HasSubstr("Cannot read the certificate /nonexistent.pem"));
    EXPECT_THAT(test::ReadFile("/proc/self/maps"), HasSubstr(test::BinDir() + "/tolvard-tls.so"));
}

}  // namespace
}  // namespace tolvar::api
