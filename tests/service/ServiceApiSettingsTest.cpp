// The settings routes on the real tolvard against the stand-in server, with real HTTP clients:
// the document and its tag, a change that reaches "tolvar.ini" and the next start, a stale tag
// and a refused value that leave the file's bytes as they were, and an Update that reaches
// eserver's console as the pages send it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/RawHttpClient.h"
#include "fixtures/Files.h"
#include "service/TolvardFixture.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::RawHttpClient;
using ::testing::HasSubstr;
using ::testing::Not;

struct Answer {
    int status = 0;
    std::string head;
    json body;

    // The value of header `name` as sent, or empty.
    std::string Header(const std::string& name) const {
        const auto at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return {};
        const auto from = at + name.size() + 4;
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

class ServiceApiSettingsTest : public test::TolvardFixture {
  protected:
    void SetUp() override {
        TolvardFixture::SetUp();
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-other"));
        test::WriteFile(server_.File("tolvar.ini"),
                        "[server]\r\nname=Api server\r\nmaxClients=200\r\n[Control]\r\n"
                        "serverExe=eserver-sim\r\nstay=0\r\n");
        token_ = NewToken("settings");
    }

    void StartWithApi(const std::vector<std::string>& more = {}) {
        std::vector<std::string> environment = {"TOLVAR_SIM_RECORD=" + home_.File("received")};
        environment.insert(environment.end(), more.begin(), more.end());
        program_ = TolvardFixture::StartWithApi(environment);
        ASSERT_NE(port_, 0) << program_->Output();
        ASSERT_TRUE(program_->WaitForOutput("eserver started: ", kLimit)) << program_->Output();
    }

    void Stop() {
        program_->Signal(SIGTERM);
        EXPECT_EQ(program_->WaitForExit(kLimit), 0) << program_->Output();
    }

    // The request as it goes out with the token.
    std::string Request(const std::string& method, const std::string& path, const std::string& body,
                        const std::vector<std::string>& headers) const {
        std::string request =
            method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
            "\r\nConnection: close\r\n" + "Authorization: Bearer " + token_ + "\r\n";
        for (const auto& header : headers)
            request += header + "\r\n";
        return request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    static Answer Parsed(const std::string& response) {
        Answer answer;
        answer.status = test::StatusOf(response);
        answer.head = response.substr(0, response.find("\r\n\r\n") + 2);
        answer.body = json::parse(test::BodyOf(response), nullptr, false);
        return answer;
    }

    Answer Ask(const std::string& method, const std::string& path, const std::string& body = "",
               const std::vector<std::string>& headers = {}) {
        RawHttpClient client(port_);
        client.Send(Request(method, path, body, headers));
        return Parsed(client.ReadResponse(kLimit));
    }

    Answer Put(const json& changes, const std::string& tag) {
        return Ask("PUT", "/api/settings", changes.dump(), {"If-Match: " + tag});
    }

    std::string Ini() const { return test::ReadFile(server_.File("tolvar.ini")); }
    std::string Received() const { return test::ReadFile(home_.File("received")); }

    std::unique_ptr<test::StartedProgram> program_;
    std::string token_;
};

TEST_F(ServiceApiSettingsTest, AChangeWithTheFilesTagIsWrittenAndOthersLeaveTheBytesAsTheyWere) {
    StartWithApi();
    const Answer read = Ask("GET", "/api/settings");
    ASSERT_EQ(read.status, 200) << read.head;
    EXPECT_EQ(read.body["settings"]["server.name"], "Api server") << read.body.dump();
    EXPECT_EQ(read.body["settings"]["server.maxClients"], 200);
    EXPECT_EQ(read.body["settings"]["control.stay"], false);
    const std::string tag = read.Header("ETag");
    ASSERT_EQ(tag.size(), 34u) << read.head;
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(Ask("GET", "/api/settings").Header("ETag"), tag) << "the same bytes, the same tag";

    // Refused before anything is written, each with its reason.
    const std::string before = Ini();
    struct Case {
        const char* what;
        std::vector<std::string> headers;
        std::string body;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no If-Match", {}, R"({"server.maxClients": 300})", 428, "If-Match"},
        {"a tag of other bytes",
         {"If-Match: \"00000000000000000000000000000000\""},
         R"({"server.maxClients": 300})",
         409,
         "changed since"},
        {"a weak tag", {"If-Match: W/" + tag}, R"({"server.maxClients": 300})", 409, ""},
        {"the page's refusal",
         {"If-Match: " + tag},
         R"({"server.name": "Renamed", "server.maxClients": "many"})",
         422,
         "Please enter an integer."},
        {"a line break", {"If-Match: " + tag}, R"({"server.name": "a\r\nb"})", 422, "line break"},
        {"no JSON", {"If-Match: " + tag}, "maxClients=300", 400, ""},
        {"no executable",
         {"If-Match: " + tag},
         R"({"control.serverExe": ""})",
         422,
         "Name the eserver executable"},
    };
    for (const Case& c : cases) {
        const Answer refused = Ask("PUT", "/api/settings", c.body, c.headers);
        EXPECT_EQ(refused.status, c.status) << c.what << "\n" << refused.head;
        EXPECT_THAT(refused.body.value("message", ""), HasSubstr(c.message)) << c.what;
        EXPECT_EQ(Ini(), before) << c.what;
    }
    const Answer refused = Put({{"server.maxClients", "many"}}, tag);
    ASSERT_EQ(refused.body["fields"].size(), 1u) << refused.body.dump();
    EXPECT_EQ(refused.body["fields"][0]["field"], "server.maxClients");
    EXPECT_EQ(refused.body["fields"][0]["message"], "Please enter an integer.");

    // Taken: in the file, in the answer with a new tag and the page's repair message.
    const Answer changed = Put({{"server.maxClients", 321},
                                {"server.hardLimit", 1000},
                                {"server.softLimit", 1500},
                                {"control.serverExe", "eserver-other"}},
                               "\"x\", " + tag);
    ASSERT_EQ(changed.status, 200) << changed.head << changed.body.dump();
    EXPECT_THAT(Ini(), HasSubstr("maxClients=321\r\n"));
    EXPECT_THAT(Ini(), HasSubstr("softLimit=1000\r\n"));
    EXPECT_THAT(changed.body["messages"].dump(), HasSubstr("adapted SoftLimit to HardLimit"));
    EXPECT_EQ(changed.body["settings"]["server.softLimit"], 1000);
    const std::string newTag = changed.Header("ETag");
    EXPECT_NE(newTag, tag);
    EXPECT_EQ(Ask("GET", "/api/settings").Header("ETag"), newTag);

    // The old tag is stale now.
    const std::string after = Ini();
    const Answer stale = Put({{"server.maxClients", 5}}, tag);
    EXPECT_EQ(stale.status, 409) << stale.head;
    EXPECT_EQ(stale.Header("ETag"), newTag);
    EXPECT_EQ(Ini(), after);
    // So is the latest one once someone else edits the file.
    test::WriteFile(server_.File("tolvar.ini"), after + "[Other]\r\nkey=1\r\n");
    EXPECT_EQ(Put({{"server.maxClients", 5}}, newTag).status, 409);
    EXPECT_THAT(Ini(), HasSubstr("maxClients=321\r\n"));

    // The next start uses what was saved: the executable, and the limit eserver reads.
    ASSERT_EQ(Ask("POST", "/api/server/stop").status, 200);
    ASSERT_EQ(Ask("POST", "/api/server/start").status, 200);
    ASSERT_TRUE(program_->WaitForOutput("eserver started: eserver-other", kLimit))
        << program_->Output();
    EXPECT_THAT(Ini(), HasSubstr("serverExe=eserver-other\r\n"));
    const Answer g = Ask("POST", "/api/command", json{{"command", "g"}}.dump());
    EXPECT_THAT(g.body.value("answer", ""), HasSubstr("maxClients 321")) << g.body.dump();
    Stop();
}

TEST_F(ServiceApiSettingsTest, AnUpdateSendsThePagesAssignmentsOneCommandEach) {
    StartWithApi();
    const Answer read = Ask("GET", "/api/settings");
    ASSERT_EQ(
        Put({{"server.maxClients", 250}, {"server.LOWIDpercent", 30}}, read.Header("ETag")).status,
        200);

    const Answer limit = Ask("POST", "/api/settings/apply", R"({"group": "maxClients"})");
    ASSERT_EQ(limit.status, 200) << limit.head << limit.body.dump();
    EXPECT_EQ(limit.body["confirmation"], "updated maxClients");
    EXPECT_THAT(limit.body["answers"].dump(), HasSubstr("set maxClients=250"));
    const Answer lowId = Ask("POST", "/api/settings/apply", R"({"group": "lowId"})");
    ASSERT_EQ(lowId.status, 200) << lowId.body.dump();
    EXPECT_EQ(lowId.body["confirmation"], "updated LowID parameters");
    EXPECT_EQ(lowId.body["commands"].size(), 2u);
    const std::string received = Received();
    EXPECT_THAT(received, HasSubstr("maxClients=250\n"));
    EXPECT_THAT(received, HasSubstr("LOWIDpercent=30\n"));
    const Answer g = Ask("POST", "/api/command", json{{"command", "g"}}.dump());
    EXPECT_THAT(g.body.value("answer", ""), HasSubstr("maxClients 250")) << g.body.dump();

    EXPECT_EQ(Ask("POST", "/api/settings/apply", R"({"group": "everything"})").status, 400);
    ASSERT_EQ(Ask("POST", "/api/server/stop").status, 200);
    const Answer stopped = Ask("POST", "/api/settings/apply", R"({"group": "zlib"})");
    EXPECT_EQ(stopped.status, 409);
    EXPECT_EQ(stopped.body["message"], "eServer is not running");
    Stop();
}

TEST_F(ServiceApiSettingsTest, AFileThatCannotBeReadIsToldAndNeverReplaced) {
    // A folder where the file should be: read as nothing, saved never.
    std::filesystem::remove(server_.File("tolvar.ini"));
    std::filesystem::create_directory(server_.File("tolvar.ini"));
    StartWithApi();
    const Answer read = Ask("GET", "/api/settings");
    ASSERT_EQ(read.status, 200) << read.head;
    EXPECT_THAT(read.body["messages"].dump(), HasSubstr("cannot be read")) << read.body.dump();
    const Answer put = Put({{"server.maxClients", 300}}, read.Header("ETag"));
    EXPECT_EQ(put.status, 503) << put.head;
    EXPECT_THAT(put.body.value("message", ""), HasSubstr("cannot be read"));
    EXPECT_TRUE(std::filesystem::is_directory(server_.File("tolvar.ini")));
    Stop();
}

TEST_F(ServiceApiSettingsTest, TheServiceEndsCleanlyWithAnUpdateStillWaitingForItsTurns) {
    // eserver takes its time with every answer: the Update's first assignment is in flight and
    // its second waits in the turns when the service is told to end.
    StartWithApi({"TOLVAR_SIM_DELAY_MS=60000"});
    RawHttpClient apply(port_);
    apply.Send(Request("POST", "/api/settings/apply", R"({"group": "lowId"})", {}));
    ASSERT_TRUE(
        program_->WaitFor([&] { return Received().find("LOWID") != std::string::npos; }, kLimit))
        << program_->Output();
    RawHttpClient command(port_);
    command.Send(Request("POST", "/api/command", R"({"command": "vc"})", {}));

    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->WaitForExit(kLimit), 0) << program_->Output();
    EXPECT_THAT(program_->Output(), Not(HasSubstr("Sanitizer")));
    // Each is told there is no answer, or its connection ends with the service; none is left
    // waiting.
    for (RawHttpClient* client : {&apply, &command}) {
        const std::string response = client->ReadResponse(kLimit);
        if (!response.empty()) {
            EXPECT_NE(test::StatusOf(response), 200) << response;
        }
    }
}

}  // namespace
}  // namespace tolvar
