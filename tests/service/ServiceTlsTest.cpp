// The API over TLS on the real tolvard: TLS comes from a library of its own that tolvard loads
// only when a certificate is set, so a service without one maps no OpenSSL; without that library
// the API is refused with its exit code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TolvardFixture.h"

namespace tolvar {
namespace {

using test::StartedProgram;
using ::testing::HasSubstr;

constexpr char kListensTls[] = "the API listens on https://127.0.0.1:";

class ServiceTlsTest : public test::TolvardFixture {
  protected:
    // A certificate for 127.0.0.1 made by openssl, named in the folder's [Service].
    void UseCertificate() {
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            Key() + " -out " + Certificate() + " > " + home_.File("openssl.log") + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadFile(home_.File("openssl.log"));
        test::WriteFile(server_.File("tolvar.ini"), test::ReadFile(server_.File("tolvar.ini")) +
                                                        "[Service]\r\ntlsCert=" + Certificate() +
                                                        "\r\ntlsKey=" + Key() + "\r\n");
    }
    std::string Certificate() const { return home_.File("cert.pem"); }
    std::string Key() const { return home_.File("key.pem"); }

    // The program's mappings of files whose path holds `name`, one a line; empty for none.
    static std::string MappingsOf(const StartedProgram& program, const std::string& name) {
        const std::string maps = test::ReadFile("/proc/" + std::to_string(program.Pid()) + "/maps");
        std::string found;
        std::size_t start = 0;
        while (start < maps.size()) {
            const std::size_t end = std::min(maps.find('\n', start), maps.size());
            const std::string line = maps.substr(start, end - start);
            if (line.find(name) != std::string::npos)
                found += line.substr(line.rfind(' ') + 1) + "\n";
            start = end + 1;
        }
        return found;
    }
};

TEST_F(ServiceTlsTest, OpenSslIsMappedOnlyWhenTheApiSpeaksTls) {
    auto plain = StartWithApi();
    ASSERT_NE(port_, 0) << plain->Output();
    // Nor libsystemd, which only a service that systemd started with a notify socket loads.
    for (const char* library : {"tolvard-tls.so", "libssl", "libcrypto", "libsystemd"})
        EXPECT_EQ(MappingsOf(*plain, library), "") << library;
    plain->Signal(SIGTERM);
    ASSERT_EQ(plain->WaitForExit(kLimit), 0) << plain->Output();

    UseCertificate();
    auto program = Start(server_.Path());
    ASSERT_TRUE(program->WaitForOutput(kLocalSocket, kLimit)) << program->Output();
    const std::string& output = program->Output();
    ASSERT_THAT(output, HasSubstr(kListensTls));
    const std::string port =
        std::to_string(std::stoi(output.substr(output.find(kListensTls) + sizeof kListensTls - 1)));
    const std::string answer = home_.File("curl.out");
    const std::string curl = "curl --silent --show-error --max-time 20 --cacert " + Certificate() +
                             " --write-out %{http_code} https://127.0.0.1:" + port +
                             "/api/state --output /dev/null > " + answer + " 2>&1";
    EXPECT_EQ(std::system(curl.c_str()), 0) << test::ReadFile(answer);
    EXPECT_EQ(test::ReadFile(answer), "401") << "a TLS client reaches the routes";
    EXPECT_THAT(MappingsOf(*program, "tolvard-tls.so"), HasSubstr(test::BinDir()));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceTlsTest, WithoutItsTlsLibraryTheApiIsRefused) {
    UseCertificate();
    // A tolvard with nothing beside it.
    test::TempDir alone;
    std::filesystem::copy_file(test::BinDir() + "/tolvard", alone.File("tolvard"));
    StartedProgram::Options options;
    options.environment = {"DISPLAY=",
                           "NOTIFY_SOCKET=",
                           "WATCHDOG_USEC=",
                           "HOME=" + home_.Path(),
                           "XDG_RUNTIME_DIR=" + Runtime(),
                           "TOLVARD_LISTEN=127.0.0.1:0"};
    options.directory = home_.Path();
    StartedProgram program({alone.File("tolvard"), server_.Path()}, options);
    EXPECT_EQ(program.WaitForExit(kLimit), 6) << program.Output();
    EXPECT_THAT(program.Output(),
                HasSubstr("the API does not start: The TLS library tolvard-tls.so cannot be "
                          "loaded: it is not installed"));
}

}  // namespace
}  // namespace tolvar
