// The real tolvard with its API on a port of its own choice, against the stand-in server, and
// real HTTP clients: who gets what without and with a session, a CSRF header, a token or a
// foreign Origin; the first password, the login's rate limit, the state, start and stop, a
// console command and its answer; a listener beyond loopback without TLS refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/AccessFile.h"
#include "api/RawHttpClient.h"
#include "api/SecretText.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::RawHttpClient;
using test::StartedProgram;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kLimit = 60s;
constexpr char kListens[] = "the API listens on http://127.0.0.1:";

struct Answer {
    int status = 0;
    std::string head;
    json body;
};

class ServiceApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-sim"));
        test::WriteFile(
            server_.File("tolvar.ini"),
            "[server]\r\nname=Api server\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n");
    }

    std::unique_ptr<StartedProgram> Start(const std::string& listen = "127.0.0.1:0",
                                          const std::vector<std::string>& more = {}) {
        StartedProgram::Options options;
        options.environment = {"DISPLAY=",       "WAYLAND_DISPLAY=",        "NOTIFY_SOCKET=",
                               "WATCHDOG_USEC=", "JOURNAL_STREAM=",         "HOME=" + home_.Path(),
                               "LANG=C.UTF-8",   "TOLVARD_LISTEN=" + listen};
        // No local socket here: its tests make a runtime folder of their own.
        options.environment.insert(options.environment.end(),
                                   {"XDG_RUNTIME_DIR=", "RUNTIME_DIRECTORY="});
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        options.directory = home_.Path();
        return std::make_unique<StartedProgram>(
            std::vector<std::string>{test::BinDir() + "/tolvard", server_.Path()}, options);
    }

    // Starts tolvard and waits for its API; the port it took.
    std::unique_ptr<StartedProgram> StartWithApi(const std::vector<std::string>& more = {}) {
        auto program = Start("127.0.0.1:0", more);
        EXPECT_TRUE(program->WaitForOutput(kListens, kLimit)) << program->Output();
        const auto& output = program->Output();
        port_ = static_cast<std::uint16_t>(
            std::stoi(output.substr(output.find(kListens) + sizeof kListens - 1)));
        return program;
    }

    Answer Ask(const std::string& method, const std::string& path, const std::string& body = "",
               const std::vector<std::string>& headers = {}) {
        RawHttpClient client(port_);
        std::string request = method + " " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                              "\r\nConnection: close\r\n";
        for (const auto& header : headers)
            request += header + "\r\n";
        if (!body.empty())
            request += "Content-Type: application/json\r\n";
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        client.Send(request);
        const std::string response = client.ReadResponse(kLimit);
        Answer answer;
        answer.status = test::StatusOf(response);
        answer.head = response.substr(0, response.find("\r\n\r\n"));
        answer.body = json::parse(test::BodyOf(response), nullptr, false);
        return answer;
    }

    // What tolvard prints on standard output for `arguments`, with `input` on its standard input.
    std::string Tolvard(const std::string& arguments, const std::string& input = "") const {
        test::WriteFile(home_.File("input"), input);
        const std::string command = "HOME=" + home_.Path() + " " + test::BinDir() + "/tolvard " +
                                    arguments + " < " + home_.File("input") + " 2>" +
                                    home_.File("err");
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char piece[256];
            while (std::fgets(piece, sizeof piece, pipe) != nullptr)
                output += piece;
            ::pclose(pipe);
        }
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }

    std::string Password() const {
        std::string text = test::ReadFile(server_.File(api::kFirstPasswordFileName));
        return text.substr(0, text.find('\n'));
    }

    // Logs in; the cookie header to send and the CSRF token.
    std::pair<std::string, std::string> LogIn() {
        const Answer answer = Ask("POST", "/api/login", json{{"password", Password()}}.dump());
        EXPECT_EQ(answer.status, 200) << answer.head;
        const auto at = answer.head.find("tolvard_session=");
        const auto end = answer.head.find(';', at);
        return {"Cookie: " + answer.head.substr(at, end - at), answer.body.value("csrf", "")};
    }

    test::TempDir server_;
    test::TempDir home_;
    std::uint16_t port_ = 0;
};

TEST_F(ServiceApiTest, EachKindOfRequestGetsTheStatusItsCredentialsAllow) {
    auto program = StartWithApi();
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    // The first password: made, in a file of the user alone, logged by its place only.
    EXPECT_THAT(program->Output(), HasSubstr(server_.File(api::kFirstPasswordFileName)));
    EXPECT_EQ(std::filesystem::status(server_.File(api::kFirstPasswordFileName)).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_THAT(program->Output(), Not(HasSubstr(Password())));

    // A token for scripts: printed once, kept as its digest, read at the start, so the service
    // is started again to take it.
    const std::string token = Tolvard("--new-token script " + server_.Path());
    ASSERT_EQ(token.size(), 43u) << token;
    EXPECT_THAT(test::ReadFile(server_.File(api::kAccessFileName)), Not(HasSubstr(token)));
    EXPECT_THAT(Tolvard("--new-token script " + server_.Path()), ::testing::IsEmpty())
        << "a name is used once";
    program->Signal(SIGTERM);
    ASSERT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    program = StartWithApi();

    const auto [cookie, csrf] = LogIn();
    const std::string own = "Origin: http://127.0.0.1:" + std::to_string(port_);
    const std::string bearer = "Authorization: Bearer " + token;
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::vector<std::string> headers;
        int status;
    };
    const std::vector<Case> cases = {
        {"nothing", "GET", "/api/state", {}, 401},
        {"a forged cookie", "GET", "/api/state", {"Cookie: tolvard_session=forged"}, 401},
        {"a wrong token",
         "GET",
         "/api/state",
         {"Authorization: Bearer " + api::RandomToken()},
         401},
        {"a session reads", "GET", "/api/state", {cookie}, 200},
        {"a session from its own page", "GET", "/api/state", {cookie, own}, 200},
        {"a session from another site",
         "GET",
         "/api/state",
         {cookie, "Origin: http://evil.example"},
         403},
        {"a change without the CSRF header", "POST", "/api/server/start", {cookie}, 403},
        {"a change with a wrong CSRF header",
         "POST",
         "/api/server/start",
         {cookie, "X-CSRF-Token: x"},
         403},
        {"a change with the CSRF header",
         "POST",
         "/api/server/start",
         {cookie, "X-CSRF-Token: " + csrf, own},
         200},
        {"a token reads", "GET", "/api/state", {bearer}, 200},
        {"a token changes", "POST", "/api/server/start", {bearer}, 200},
        {"metrics without a token", "GET", "/metrics", {}, 401},
        {"nothing there", "GET", "/api/nothing", {bearer}, 404},
        {"a login from another site", "POST", "/api/login", {"Origin: http://evil.example"}, 403},
    };
    for (const Case& c : cases) {
        const Answer answer = Ask(c.method, c.path, "", c.headers);
        EXPECT_EQ(answer.status, c.status) << c.what << "\n" << answer.head;
        if (answer.status >= 400) {
            EXPECT_TRUE(answer.body.contains("error") && answer.body.contains("message")) << c.what;
        }
    }
    // Nothing secret reaches the log.
    EXPECT_THAT(program->Output(), Not(HasSubstr(cookie.substr(cookie.find('=') + 1))));
    EXPECT_THAT(program->Output(), Not(HasSubstr(csrf)));
    EXPECT_THAT(program->Output(), Not(HasSubstr(token)));

    // A logout ends the session.
    EXPECT_EQ(Ask("POST", "/api/logout", "", {cookie, "X-CSRF-Token: " + csrf}).status, 200);
    EXPECT_EQ(Ask("GET", "/api/state", "", {cookie}).status, 401);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceApiTest, WrongPasswordsAreRefusedAndThenRateLimited) {
    auto program = StartWithApi();
    for (int i = 0; i < 5; ++i) {
        const Answer wrong = Ask("POST", "/api/login", json{{"password", "wrong"}}.dump());
        EXPECT_EQ(wrong.status, 401) << wrong.head;
    }
    const Answer limited = Ask("POST", "/api/login", json{{"password", Password()}}.dump());
    EXPECT_EQ(limited.status, 429) << limited.head;
    EXPECT_THAT(limited.head, HasSubstr("Retry-After: "));
    EXPECT_EQ(Ask("POST", "/api/login", "not json").status, 429);
    EXPECT_TRUE(program->WaitForOutput("API login refused from 127.0.0.1", kLimit))
        << program->Output();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceApiTest, StateStartStopAndACommandWithItsAnswer) {
    auto program = StartWithApi();
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    const auto [cookie, csrf] = LogIn();
    const std::vector<std::string> change = {cookie, "X-CSRF-Token: " + csrf};

    const Answer state = Ask("GET", "/api/state", "", {cookie});
    EXPECT_EQ(state.body["phase"], "running") << state.body.dump();
    EXPECT_TRUE(state.body["since"].is_number());
    EXPECT_THAT(state.body["version"].get<std::string>(), Not(::testing::IsEmpty()));
    EXPECT_TRUE(state.body["lastEnd"].is_null()) << state.body.dump();

    const Answer g = Ask("POST", "/api/command", json{{"command", "g"}}.dump(), change);
    EXPECT_EQ(g.status, 200) << g.head;
    EXPECT_THAT(g.body.value("answer", ""), HasSubstr("server statistics"));
    EXPECT_EQ(g.body["complete"], true);
    const Answer twoLines =
        Ask("POST", "/api/command", json{{"command", "g\nquit"}}.dump(), change);
    EXPECT_EQ(twoLines.status, 422) << twoLines.head;
    EXPECT_EQ(Ask("POST", "/api/command", json{{"order", "g"}}.dump(), change).status, 400);

    const Answer stopped = Ask("POST", "/api/server/stop", "", change);
    EXPECT_EQ(stopped.status, 200);
    EXPECT_EQ(stopped.body["phase"], "stopped") << stopped.body.dump();
    const json end = stopped.body["lastEnd"];
    EXPECT_EQ(end["run"], 1) << stopped.body.dump();
    EXPECT_EQ(end["how"], "stopped");
    EXPECT_EQ(end["exit"], 0);
    EXPECT_TRUE(end["signal"].is_null());
    EXPECT_EQ(end["text"], "exit code 0");
    EXPECT_EQ(stopped.body["ended"], "exit code 0");
    EXPECT_EQ(Ask("POST", "/api/command", json{{"command", "g"}}.dump(), change).status, 409);
    const Answer started = Ask("POST", "/api/server/start", "", change);
    EXPECT_EQ(started.body["phase"], "running") << started.body.dump();
    // How the run before ended stays in view while the next one runs.
    const Answer again = Ask("GET", "/api/state", "", {cookie});
    EXPECT_EQ(again.body["runs"], 2) << again.body.dump();
    EXPECT_TRUE(again.body["ended"].is_null());
    EXPECT_EQ(again.body["lastEnd"], end) << again.body.dump();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceApiTest, TheListsStatisticsSamplesAndMetricsAsThePagesShowThem) {
    test::WriteFile(server_.File("tolvar.ini"),
                    test::ReadFile(server_.File("tolvar.ini")) + "[Service]\r\nstatsSeconds=1\r\n");
    const std::string token = Tolvard("--new-token monitor " + server_.Path());
    auto program = StartWithApi({"TOLVAR_SIM_CLIENTS=25", "TOLVAR_SIM_SERVERS=7"});
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    const std::vector<std::string> auth = {"Authorization: Bearer " + token};

    const Answer clients = Ask("GET", "/api/clients", "", auth);
    ASSERT_EQ(clients.status, 200) << clients.head;
    EXPECT_EQ(clients.body["rows"].size(), 25u) << clients.body.dump();
    EXPECT_TRUE(clients.body["rows"][0].contains("name"));
    const Answer limited = Ask("GET", "/api/clients?limit=5", "", auth);
    EXPECT_EQ(limited.body["rows"].size(), 5u) << limited.body.dump();
    EXPECT_EQ(Ask("GET", "/api/clients?limit=x", "", auth).status, 400);
    EXPECT_EQ(Ask("GET", "/api/clients?range=1.0.0.0%2F8%0Aquit", "", auth).status, 400);

    const Answer servers = Ask("GET", "/api/servers", "", auth);
    ASSERT_EQ(servers.status, 200) << servers.head;
    EXPECT_EQ(servers.body["rows"].size(), 7u) << servers.body.dump();
    EXPECT_EQ(Ask("GET", "/api/servers?working=1", "", auth).status, 200);

    const Answer stats = Ask("GET", "/api/stats", "", auth);
    EXPECT_EQ(stats.body["connectedClients"].get<std::string>().rfind("25", 0), 0u)
        << stats.body.dump();

    // The service asks "g" every second here: samples come.
    Answer samples;
    ASSERT_TRUE(program->WaitFor(
        [&] {
            samples = Ask("GET", "/api/samples", "", auth);
            return samples.body["samples"].size() >= 2;
        },
        kLimit))
        << samples.body.dump();
    const auto newest = samples.body["samples"].back()["time"].get<long long>();
    EXPECT_EQ(samples.body["samples"].back()["clients"], 25);
    EXPECT_TRUE(Ask("GET", "/api/samples?since=" + std::to_string(newest), "", auth)
                    .body["samples"]
                    .empty());

    // Prometheus' own checker takes the metrics.
    RawHttpClient client(port_);
    client.Send("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + auth[0] + "\r\n\r\n");
    const std::string metrics = test::BodyOf(client.ReadResponse(kLimit));
    EXPECT_THAT(metrics, HasSubstr("tolvard_eserver_up 1"));
    EXPECT_THAT(metrics, HasSubstr("tolvard_clients 25"));
    EXPECT_THAT(metrics, HasSubstr("tolvard_api_requests_total{status=\"200\"}"));
    test::WriteFile(home_.File("metrics.txt"), metrics);
    const std::string check = "promtool check metrics < " + home_.File("metrics.txt") + " > " +
                              home_.File("promtool.txt") + " 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << test::ReadFile(home_.File("promtool.txt"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceApiTest, ThePasswordIsSetAndATokenRevokedFromTheCommandLine) {
    auto program = StartWithApi();
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    program->Signal(SIGTERM);
    ASSERT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    const std::string token = Tolvard("--new-token backup " + server_.Path());
    Tolvard("--set-password " + server_.Path(), "a new password\n");
    EXPECT_THAT(test::ReadFile(home_.File("err")), HasSubstr("the password is set"));
    EXPECT_FALSE(test::FileExists(server_.File(api::kFirstPasswordFileName)));
    EXPECT_THAT(test::ReadFile(server_.File(api::kAccessFileName)),
                Not(HasSubstr("a new password")));
    Tolvard("--set-password " + server_.Path(), "");
    EXPECT_THAT(test::ReadFile(home_.File("err")), HasSubstr("must be one line"));

    program = StartWithApi();
    EXPECT_EQ(Ask("POST", "/api/login", json{{"password", "a new password"}}.dump()).status, 200);
    EXPECT_EQ(Ask("GET", "/api/state", "", {"Authorization: Bearer " + token}).status, 200);
    program->Signal(SIGTERM);
    ASSERT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
    Tolvard("--revoke-token backup " + server_.Path());
    EXPECT_THAT(test::ReadFile(home_.File("err")), HasSubstr("the token is revoked"));
    Tolvard("--revoke-token backup " + server_.Path());
    EXPECT_THAT(test::ReadFile(home_.File("err")), HasSubstr("there is no token named 'backup'"));
    program = StartWithApi();
    EXPECT_EQ(Ask("GET", "/api/state", "", {"Authorization: Bearer " + token}).status, 401);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

// The service's own limits of a request's head (8 KiB) and body (256 KiB): what is within them
// is read whole and judged, what is beyond them answered 413 unread.
TEST_F(ServiceApiTest, HeadsAndBodiesBeyondTheServicesLimitsAre413) {
    auto program = StartWithApi();
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        std::size_t field;  // bytes of an X-Fill header field
        std::size_t body;   // bytes of a body that is no JSON
        int status;
    };
    const std::vector<Case> cases = {
        {"a head of 7 KiB", "GET", "/api/state", 7 * 1024, 0, 401},
        {"a head beyond 8 KiB", "GET", "/api/state", 8 * 1024, 0, 413},
        {"a body of 256 KiB", "POST", "/api/login", 0, 256 * 1024, 400},
        {"a body beyond 256 KiB", "POST", "/api/login", 0, 256 * 1024 + 1, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> headers;
        if (c.field > 0)
            headers.push_back("X-Fill: " + std::string(c.field, 'a'));
        const Answer answer = Ask(c.method, c.path, std::string(c.body, 'a'), headers);
        EXPECT_EQ(answer.status, c.status) << answer.head;
        EXPECT_TRUE(answer.body.contains("error")) << answer.head;
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

TEST_F(ServiceApiTest, AListenerBeyondLoopbackWithoutTlsIsRefused) {
    auto program = Start("0.0.0.0:0");
    EXPECT_EQ(program->WaitForExit(kLimit), 6) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("without TLS"));
    auto bad = Start("nowhere");
    EXPECT_EQ(bad->WaitForExit(kLimit), 6) << bad->Output();
    EXPECT_THAT(bad->Output(), HasSubstr("is not ADDRESS:PORT"));
}

}  // namespace
}  // namespace tolvar
