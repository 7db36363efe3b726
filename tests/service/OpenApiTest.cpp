// docs/openapi.json against the real tolvard: every documented path and method is asked, without
// credentials and with a token, with the examples of its body and parameters; each answer's
// status must be one the file documents for it, its media type too, and its JSON must have the
// properties and types the file says. Routes added to the file are checked with no change here.
// Beyond the examples: the events socket's messages against the file's kinds, and the settings'
// refusals (no If-Match, a stale tag, a refused value), each a real answer of the service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/AccessFile.h"
#include "api/EventSocketClient.h"
#include "fixtures/Files.h"
#include "service/TolvardFixture.h"

namespace tolvar {
namespace {

// The file's order is kept: the server's stop comes last, so the routes before it meet a
// running eserver.
using Json = nlohmann::ordered_json;

Json ReadDocument() {
    std::ifstream file(TOLVAR_OPENAPI_FILE);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

// A schema, or the one its "$ref" ("#/components/schemas/NAME") names; null when it names none.
const Json* Resolved(const Json& document, const Json& schema) {
    if (!schema.contains("$ref"))
        return &schema;
    if (!schema["$ref"].is_string())
        return nullptr;
    const std::string ref = schema["$ref"].get<std::string>();
    constexpr std::string_view kPrefix = "#/components/schemas/";
    if (ref.rfind(kPrefix, 0) != 0 || !document.contains("components") ||
        !document["components"].contains("schemas"))
        return nullptr;
    const Json& schemas = document["components"]["schemas"];
    const std::string name = ref.substr(kPrefix.size());
    return schemas.contains(name) ? &schemas[name] : nullptr;
}

// The subset of JSON Schema the file uses: type (with nullable), required, properties, items,
// enum. What does not match is added to `faults`, named by its place in the answer.
void CheckValue(const Json& document, const Json& schemaOrRef, const nlohmann::json& value,
                const std::string& where, std::vector<std::string>& faults) {
    const Json* resolved = Resolved(document, schemaOrRef);
    if (resolved == nullptr) {
        faults.push_back(where + ": the file's " + schemaOrRef.dump() + " names no schema");
        return;
    }
    const Json& schema = *resolved;
    if (value.is_null()) {
        if (!schema.value("nullable", false))
            faults.push_back(where + " is null");
        return;
    }
    const std::string type = schema.value("type", "");
    const bool typed =
        type.empty() || (type == "object" && value.is_object()) ||
        (type == "array" && value.is_array()) || (type == "string" && value.is_string()) ||
        (type == "integer" && value.is_number_integer()) ||
        (type == "number" && value.is_number()) || (type == "boolean" && value.is_boolean());
    if (!typed) {
        faults.push_back(where + " is not " + type + ": " + value.dump());
        return;
    }
    if (schema.contains("enum")) {
        bool listed = false;
        for (const auto& allowed : schema["enum"])
            listed = listed || nlohmann::json::parse(allowed.dump()) == value;
        if (!listed)
            faults.push_back(where + " is not one of " + schema["enum"].dump());
    }
    if (value.is_object()) {
        const Json required = schema.value("required", Json::array());
        for (const auto& name : required) {
            const std::string key = name.get<std::string>();
            if (!value.contains(key))
                faults.push_back(where + " lacks \"" + key + "\"");
        }
        const Json properties = schema.value("properties", Json::object());
        for (const auto& [name, property] : properties.items()) {
            if (value.contains(name))
                CheckValue(document, property, value[name], where + "." + name, faults);
        }
    }
    if (value.is_array() && schema.contains("items")) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CheckValue(document, schema["items"], value[i], where + "[" + std::to_string(i) + "]",
                       faults);
    }
}

std::string ContentType(const std::string& head) {
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto at = lower.find("\r\ncontent-type:");
    if (at == std::string::npos)
        return "";
    const auto from = lower.find_first_not_of(' ', at + 15);
    return lower.substr(from, lower.find_first_of(";\r", from) - from);
}

// Whether `head` has the header `name` (any case).
bool HasHeader(const std::string& head, const std::string& name) {
    std::string lower = head;
    std::string wanted = "\r\n" + name + ":";
    for (std::string* text : {&lower, &wanted})
        for (char& c : *text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(wanted) != std::string::npos;
}

class OpenApiTest : public test::TolvardFixture {
  protected:
    void SetUp() override {
        TolvardFixture::SetUp();
        // A sample a second, so the events socket carries one soon.
        test::WriteFile(server_.File("tolvar.ini"), test::ReadFile(server_.File("tolvar.ini")) +
                                                        "[Service]\r\nstatsSeconds=1\r\n");
    }

    // Whether `answer` is one of the answers the file documents for `operation`: its status,
    // its media type and, for JSON, its shape.
    void ExpectDocumented(const Json& document, const Json& operation, const std::string& name,
                          const test::TolvardAnswer& answer) {
        const std::string status = std::to_string(answer.status);
        const Json responses = operation.value("responses", Json::object());
        ASSERT_TRUE(responses.contains(status))
            << name << " answered " << status << ", which is not documented\n"
            << answer.head;
        const Json headers = responses[status].value("headers", Json::object());
        for (const auto& [header, described] : headers.items())
            EXPECT_TRUE(HasHeader(answer.head, header))
                << name << " " << status << " lacks " << header << "\n"
                << answer.head;
        const Json content = responses[status].value("content", Json::object());
        if (content.empty())
            return;
        const std::string type = ContentType(answer.head);
        ASSERT_TRUE(content.contains(type)) << name << " " << status << " came as " << type;
        if (type != "application/json")
            return;
        std::vector<std::string> faults;
        CheckValue(document, content[type].value("schema", Json::object()), answer.body,
                   name + " " + status, faults);
        EXPECT_THAT(faults, ::testing::IsEmpty()) << answer.head;
    }
};

TEST_F(OpenApiTest, EveryDocumentedRouteAnswersAsTheFileSays) {
    const Json document = ReadDocument();
    ASSERT_TRUE(document.is_object()) << TOLVAR_OPENAPI_FILE << " is no JSON";
    ASSERT_EQ(document.value("openapi", "").substr(0, 2), "3.");
    ASSERT_TRUE(document.contains("paths"));
    const std::string token = NewToken("openapi");
    ASSERT_FALSE(token.empty());
    auto program = StartWithApi();
    ASSERT_TRUE(program->WaitForOutput("eserver started: ", kLimit)) << program->Output();
    // Open through every route below, so it sees their lines, answers and the stop.
    test::EventSocketClient events;
    ASSERT_EQ(events.Connect(port_, "/api/events?after=0", "", false, "Bearer " + token), "");

    int asked = 0;
    for (const auto& [path, item] : document["paths"].items()) {
        for (const auto& [method, operation] : item.items()) {
            if (method != "get" && method != "post" && method != "put" && method != "delete" &&
                method != "patch")
                continue;
            std::string verb = method;
            for (char& c : verb)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::string name = verb + " " + path;
            // Each parameter with an example is sent: in the query, or as a header.
            std::string query;
            std::vector<std::string> headers;
            const Json parameters = operation.value("parameters", Json::array());
            for (const auto& parameter : parameters) {
                if (!parameter.contains("example"))
                    continue;
                const Json& example = parameter["example"];
                const std::string value =
                    example.is_string() ? example.get<std::string>() : example.dump();
                const std::string where = parameter.value("in", "");
                if (where == "query")
                    query +=
                        (query.empty() ? "?" : "&") + parameter.value("name", "") + "=" + value;
                if (where == "header")
                    headers.push_back(parameter.value("name", "") + ": " + value);
            }
            std::string body;
            const Json bodies =
                operation.value("requestBody", Json::object()).value("content", Json::object());
            if (bodies.contains("application/json") &&
                bodies["application/json"].contains("example"))
                body = bodies["application/json"]["example"].dump();
            const Json security = operation.contains("security")
                                      ? operation["security"]
                                      : document.value("security", Json::array());
            if (!security.empty()) {
                const auto refused = Ask(verb, path + query, body, headers);
                EXPECT_EQ(refused.status, 401) << name << " without credentials";
                ExpectDocumented(document, operation, name + " (no credentials)", refused);
            }
            headers.push_back("Authorization: Bearer " + token);
            ExpectDocumented(document, operation, name, Ask(verb, path + query, body, headers));
            ++asked;
        }
    }
    EXPECT_GE(asked, 10);

    // The answer a login's example cannot show: the right password's.
    const std::string password = test::ReadFile(server_.File(api::kFirstPasswordFileName));
    const auto login =
        Ask("POST", "/api/login",
            nlohmann::json{{"password", password.substr(0, password.find('\n'))}}.dump());
    EXPECT_EQ(login.status, 200) << login.head;
    ExpectDocumented(document, document["paths"]["/api/login"]["post"], "POST /api/login", login);
    // Any other path: the error shape.
    std::vector<std::string> faults;
    const auto missing = Ask("GET", "/api/nothing", "", {"Authorization: Bearer " + token});
    EXPECT_EQ(missing.status, 404);
    CheckValue(document, Json{{"$ref", "#/components/schemas/Error"}}, missing.body, "404", faults);
    EXPECT_THAT(faults, ::testing::IsEmpty());

    // The settings' refusals, as the file describes them.
    const Json& paths = document["paths"];
    ASSERT_TRUE(paths.contains("/api/settings") && paths["/api/settings"].contains("put") &&
                paths["/api/settings"].contains("get"))
        << "the file does not describe GET and PUT /api/settings";
    ASSERT_TRUE(paths.contains("/api/events") && paths["/api/events"].contains("get") &&
                paths["/api/events"]["get"].contains("x-messages"))
        << "the file does not describe the events socket's messages";
    const Json& put = paths["/api/settings"]["put"];
    const auto read = Ask("GET", "/api/settings", "", {"Authorization: Bearer " + token});
    ExpectDocumented(document, paths["/api/settings"]["get"], "GET /api/settings", read);
    const auto tagAt = read.head.find("ETag: ");
    ASSERT_NE(tagAt, std::string::npos) << read.head;
    const std::string tag = read.head.substr(tagAt + 6, read.head.find("\r\n", tagAt) - tagAt - 6);
    struct Refusal {
        std::string ifMatch;
        std::string body;
        int status;
    };
    const std::vector<Refusal> refusals = {
        {"", R"({"server.maxClients": 300})", 428},
        {"\"00000000000000000000000000000000\"", R"({"server.maxClients": 300})", 409},
        {tag, R"({"server.maxClients": "many", "server.L1_cache_size": 8})", 422},
        {tag, R"([1])", 400},
        {tag, R"({"server.maxClients": 300})", 200},
    };
    for (const Refusal& refusal : refusals) {
        std::vector<std::string> headers = {"Authorization: Bearer " + token};
        if (!refusal.ifMatch.empty())
            headers.push_back("If-Match: " + refusal.ifMatch);
        const auto answer = Ask("PUT", "/api/settings", refusal.body, headers);
        EXPECT_EQ(answer.status, refusal.status) << refusal.body << "\n" << answer.head;
        ExpectDocumented(document, put, "PUT /api/settings " + refusal.body, answer);
    }

    // Every message the socket carried has a kind the file lists, with its fields. The stop
    // above brought a state, the command an answer, the statistics timer a sample.
    const Json& kinds = paths["/api/events"]["get"]["x-messages"];
    std::set<std::string> seen;
    std::uint64_t sequence = 0;
    while (seen.size() < kinds.size()) {
        const auto message = events.Read(kLimit);
        ASSERT_TRUE(message) << "only " << ::testing::PrintToString(seen) << " came";
        const auto parsed = nlohmann::json::parse(*message, nullptr, false);
        const std::string type = parsed.value("type", "");
        ASSERT_TRUE(kinds.contains(type)) << *message;
        EXPECT_EQ(parsed.value("seq", std::uint64_t{0}), ++sequence) << *message;
        std::vector<std::string> unlike;
        CheckValue(document, kinds[type], parsed, "event " + type, unlike);
        EXPECT_THAT(unlike, ::testing::IsEmpty()) << *message;
        seen.insert(type);
    }

    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitForExit(kLimit), 0) << program->Output();
}

}  // namespace
}  // namespace tolvar
