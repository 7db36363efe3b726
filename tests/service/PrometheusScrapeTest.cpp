// A real Prometheus on 127.0.0.1 scraping the real tolvard's /metrics with a bearer token made
// by `tolvard --new-token`, and answering a query for the clients gauge with the stand-in's
// count: the metrics are what a monitoring set-up takes, not only what its checker accepts.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/RawHttpClient.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::RawHttpClient;
using test::StartedProgram;

constexpr auto kLimit = 60s;
constexpr char kListens[] = "the API listens on http://127.0.0.1:";
constexpr char kPrometheus[] = "/usr/bin/prometheus";

// A port that nothing listens on just now: the kernel's choice for a socket bound to port 0.
std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The value of the first series that Prometheus answers `query` with, or empty.
std::string QueryValue(std::uint16_t port, const std::string& query) {
    RawHttpClient client(port);
    if (!client.Connected()) {
        return {};
    }
    client.Send("GET /api/v1/query?query=" + query + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                std::to_string(port) + "\r\nConnection: close\r\n\r\n");
    const json answer = json::parse(test::BodyOf(client.ReadResponse(5s)), nullptr, false);
    if (!answer.is_object() || answer.value("status", "") != "success") {
        return {};
    }
    const json& result = answer["data"]["result"];
    if (!result.is_array() || result.empty() || !result[0]["value"].is_array() ||
        result[0]["value"].size() != 2 || !result[0]["value"][1].is_string()) {
        return {};
    }
    return result[0]["value"][1].get<std::string>();
}

TEST(PrometheusScrapeTest, APrometheusScrapesTheServiceAndAnswersWithTheClientCount) {
    if (!std::filesystem::exists(kPrometheus)) {
        GTEST_SKIP() << "Prometheus is not installed";
    }
    test::TempDir server;
    test::TempDir home;
    test::TempDir prometheusDir;
    std::filesystem::create_symlink(test::BinDir() + "/eserver-sim", server.File("eserver-sim"));
    // Statistics every second, so the gauge holds the stand-in's count soon after the start.
    test::WriteFile(server.File("tolvar.ini"),
                    "[server]\r\nname=Scraped server\r\n[Control]\r\nserverExe=eserver-sim\r\n"
                    "stay=0\r\n[Service]\r\nstatsSeconds=1\r\n");

    const std::string command = "HOME=" + home.Path() + " " + test::BinDir() +
                                "/tolvard --new-token prometheus " + server.Path() + " > " +
                                prometheusDir.File("token") + " 2>" + home.File("err");
    ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadFile(home.File("err"));
    ASSERT_EQ(test::ReadFile(prometheusDir.File("token")).size(), 44u) << "a token and its newline";

    StartedProgram::Options options;
    options.environment = {"DISPLAY=",
                           "WAYLAND_DISPLAY=",
                           "NOTIFY_SOCKET=",
                           "WATCHDOG_USEC=",
                           "JOURNAL_STREAM=",
                           "HOME=" + home.Path(),
                           "LANG=C.UTF-8",
                           "TOLVARD_LISTEN=127.0.0.1:0",
                           "TOLVAR_SIM_CLIENTS=25"};
    options.directory = home.Path();
    StartedProgram tolvard({test::BinDir() + "/tolvard", server.Path()}, options);
    ASSERT_TRUE(tolvard.WaitForOutput(kListens, kLimit)) << tolvard.Output();
    const std::string& log = tolvard.Output();
    const int servicePort = std::stoi(log.substr(log.find(kListens) + sizeof kListens - 1));

    // Another program may take the free port before Prometheus binds it: then it ends, and it is
    // started again on another one.
    std::unique_ptr<StartedProgram> prometheus;
    std::uint16_t port = 0;
    for (int attempt = 0; attempt < 3 && prometheus == nullptr; ++attempt) {
        port = FreePort();
        ASSERT_NE(port, 0);
        test::WriteFile(prometheusDir.File("prometheus.yml"),
                        "global:\n"
                        "  scrape_interval: 1s\n"
                        "  scrape_timeout: 1s\n"
                        "scrape_configs:\n"
                        "  - job_name: tolvard\n"
                        "    authorization:\n"
                        "      credentials_file: " +
                            prometheusDir.File("token") +
                            "\n"
                            "    static_configs:\n"
                            "      - targets: ['127.0.0.1:" +
                            std::to_string(servicePort) + "']\n");
        StartedProgram::Options prometheusOptions;
        prometheusOptions.environment = {"HOME=" + home.Path()};
        prometheusOptions.directory = prometheusDir.Path();
        auto started = std::make_unique<StartedProgram>(
            std::vector<std::string>{kPrometheus,
                                     "--config.file=" + prometheusDir.File("prometheus.yml"),
                                     "--storage.tsdb.path=" + prometheusDir.File("data"),
                                     "--web.listen-address=127.0.0.1:" + std::to_string(port)},
            prometheusOptions);
        ASSERT_TRUE(started->WaitFor(
            [&] {
                return started->Ended() ||
                       started->Output().find("Server is ready to receive web requests") !=
                           std::string::npos;
            },
            kLimit))
            << started->Output();
        if (!started->Ended()) {
            prometheus = std::move(started);
        }
    }
    ASSERT_NE(prometheus, nullptr) << "Prometheus did not start";

    // Prometheus scrapes every second; its answer is the gauge's latest value.
    std::string value;
    EXPECT_TRUE(prometheus->WaitFor(
        [&] {
            value = QueryValue(port, "tolvard_clients");
            return value == "25" || prometheus->Ended();
        },
        kLimit))
        << "last value: '" << value << "'\n"
        << prometheus->Output();
    EXPECT_EQ(value, "25") << prometheus->Output();
    EXPECT_EQ(QueryValue(port, "up%7Bjob%3D%22tolvard%22%7D"), "1") << "the scrape itself";

    prometheus->Signal(SIGTERM);
    EXPECT_EQ(prometheus->WaitForExit(kLimit), 0) << prometheus->Output();
    tolvard.Signal(SIGTERM);
    EXPECT_EQ(tolvard.WaitForExit(kLimit), 0) << tolvard.Output();
}

}  // namespace
}  // namespace tolvar
