// eserver's output through the real tolvard's API, against the stand-in server: /api/log paged by
// line number, and events sockets with real WebSocket clients: a command's lines and answer, a
// stop and a start, a reconnect that gets what it missed, and a client that stops reading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/EventSocketClient.h"
#include "api/RawHttpClient.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::EventSocketClient;
using test::RawHttpClient;
using test::StartedProgram;
using ::testing::HasSubstr;

constexpr auto kLimit = 60s;
constexpr char kListens[] = "the API listens on http://127.0.0.1:";

// The stand-in's flood: lines of 64 bytes, "flood 0000000000 ...", numbered from 0.
constexpr std::size_t kFloodLine = 64;
std::string FloodLine(std::size_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "flood %010zu ", number);
    return text;
}

class ServiceEventsTest : public ::testing::Test {
  protected:
    // Starts tolvard with its API on a free port and a token for it; `more` goes after the
    // [Control] section's lines, `environment` to the stand-in.
    void StartWithApi(const std::string& more = "",
                      const std::vector<std::string>& environment = {}) {
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-sim"));
        test::WriteFile(server_.File("tolvar.ini"),
                        "[server]\r\nname=Events server\r\n[Control]\r\nserverExe=eserver-sim\r\n"
                        "stay=0\r\n" +
                            more);
        const std::string command = "HOME=" + home_.Path() + " " + test::BinDir() +
                                    "/tolvard --new-token events " + server_.Path() +
                                    " </dev/null 2>/dev/null";
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char piece[128];
            while (std::fgets(piece, sizeof piece, pipe) != nullptr)
                token_ += piece;
            ::pclose(pipe);
        }
        while (!token_.empty() && token_.back() == '\n')
            token_.pop_back();
        ASSERT_FALSE(token_.empty());

        StartedProgram::Options options;
        options.environment = {
            "DISPLAY=",       "WAYLAND_DISPLAY=",          "NOTIFY_SOCKET=",
            "WATCHDOG_USEC=", "JOURNAL_STREAM=",           "HOME=" + home_.Path(),
            "LANG=C.UTF-8",   "TOLVARD_LISTEN=127.0.0.1:0"};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.directory = home_.Path();
        program_ = std::make_unique<StartedProgram>(
            std::vector<std::string>{test::BinDir() + "/tolvard", server_.Path()}, options);
        ASSERT_TRUE(program_->WaitForOutput(kListens, kLimit)) << program_->Output();
        const auto& output = program_->Output();
        port_ = static_cast<std::uint16_t>(
            std::stoi(output.substr(output.find(kListens) + sizeof kListens - 1)));
        ASSERT_TRUE(program_->WaitForOutput("eserver started: ", kLimit)) << program_->Output();
    }

    void TearDown() override {
        if (program_) {
            program_->Signal(SIGTERM);
            EXPECT_EQ(program_->WaitForExit(kLimit), 0) << program_->Output();
        }
    }

    // The status and the body of a request with the token.
    std::pair<int, json> Ask(const std::string& method, const std::string& path,
                             const std::string& body = "", const std::string& more = "") {
        RawHttpClient client(port_);
        client.Send(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                    "\r\nConnection: close\r\nAuthorization: Bearer " + token_ + "\r\n" + more +
                    "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string response = client.ReadResponse(kLimit);
        return {test::StatusOf(response), json::parse(test::BodyOf(response), nullptr, false)};
    }

    std::string Connect(EventSocketClient& client, const std::string& target,
                        bool smallReceiveBuffer = false) {
        return client.Connect(port_, target, "", smallReceiveBuffer, "Bearer " + token_);
    }

    test::TempDir server_;
    test::TempDir home_;
    std::unique_ptr<StartedProgram> program_;
    std::string token_;
    std::uint16_t port_ = 0;
};

// What one events socket received, message by message, checked as it comes.
struct Received {
    std::vector<json> messages;
    std::uint64_t lastLine = 0;
    std::string text;  // the lines' texts, one a line

    // Reads until `until` holds for a message; false when the socket closed or went quiet.
    template <typename Until>
    bool ReadUntil(EventSocketClient& client, Until until) {
        while (const auto message = client.Read(kLimit)) {
            json parsed = json::parse(*message, nullptr, false);
            EXPECT_TRUE(parsed.is_object()) << *message;
            EXPECT_EQ(parsed.value("seq", 0u), messages.size() + 1) << "numbered from 1, in order";
            if (parsed.value("type", "") == "lines") {
                for (const json& line : parsed["lines"]) {
                    const auto number = line["line"].get<std::uint64_t>();
                    EXPECT_GT(number, lastLine) << *message;
                    lastLine = number;
                    text += line["text"].get<std::string>() + "\n";
                }
            }
            messages.push_back(std::move(parsed));
            if (until(messages.back()))
                return true;
        }
        return false;
    }
};

auto Typed(const std::string& type, const std::string& key = "", const std::string& value = "") {
    return [type, key, value](const json& message) {
        return message.value("type", "") == type &&
               (key.empty() || (message.contains(key) && message[key].is_string() &&
                                message[key].get<std::string>() == value));
    };
}

TEST_F(ServiceEventsTest, ACommandsLinesAndAnswerAStopAndStartAndSamplesReachTheSocket) {
    StartWithApi("[Service]\r\nstatsSeconds=1\r\n");
    EventSocketClient client;
    ASSERT_EQ(Connect(client, "/api/events"), "");
    Received got;
    ASSERT_TRUE(got.ReadUntil(client, Typed("hello")));
    EXPECT_EQ(got.messages[0]["state"]["phase"], "running") << got.messages[0].dump();

    const auto [status, answer] =
        Ask("POST", "/api/command", json{{"command", "g"}}.dump(), "X-Request-Id: ask-1\r\n");
    ASSERT_EQ(status, 200) << answer.dump();
    const std::string answerText = answer["answer"].get<std::string>();
    ASSERT_TRUE(got.ReadUntil(client, Typed("answer", "request", "ask-1")));
    EXPECT_EQ(got.messages.back()["answer"], answerText);
    EXPECT_EQ(got.messages.back()["command"], "g");
    // The answer's lines came as output lines before it, batched.
    const std::string firstAnswerLine = answerText.substr(0, answerText.find('\n'));
    EXPECT_THAT(got.text, HasSubstr(firstAnswerLine));

    ASSERT_EQ(Ask("POST", "/api/server/stop").first, 200);
    ASSERT_TRUE(got.ReadUntil(client, Typed("state", "phase", "stopped")))
        << got.messages.back().dump();
    EXPECT_TRUE(got.messages.back()["ended"].is_string()) << got.messages.back().dump();
    EXPECT_FALSE(got.messages.back()["running"].get<bool>());
    ASSERT_EQ(Ask("POST", "/api/server/start").first, 200);
    ASSERT_TRUE(got.ReadUntil(client, Typed("state", "phase", "running")));
    EXPECT_EQ(got.messages.back()["runs"], 2);
    // The statistics timer's samples.
    ASSERT_TRUE(got.ReadUntil(client, Typed("sample")));
    EXPECT_EQ(got.messages.back()["clients"], 25) << got.messages.back().dump();
}

// An answer larger than a client's events queue once dropped every client it was sent to; its
// event now carries the front of it and says so, and the command's reply has it whole.
TEST_F(ServiceEventsTest, AnAnswerLargerThanAClientsQueueIsCutInItsEventAndDropsNoClient) {
    // What an answer event carries of its answer at most (the service's kMostAnswerBytes).
    constexpr std::size_t kAnswerEventBytes = 256 * 1024;
    StartWithApi("", {"TOLVAR_SIM_CLIENTS=60000"});
    EventSocketClient client;
    ASSERT_EQ(Connect(client, "/api/events"), "");
    Received got;
    ASSERT_TRUE(got.ReadUntil(client, Typed("hello")));
    // The start-up lines are in first, so none of them is taken for the start of the answer.
    ASSERT_TRUE(got.ReadUntil(client, [&](const json&) {
        return got.text.find(" ready\n") != std::string::npos;
    })) << got.text;

    // The socket is read while the command runs, as a panel reads it: a reader that waited
    // would be dropped for not keeping up with the answer's lines.
    auto asked = std::async(std::launch::async, [this] {
        return Ask("POST", "/api/command", json{{"command", "vc"}}.dump(), "X-Request-Id: big\r\n");
    });
    const bool told = got.ReadUntil(client, Typed("answer", "request", "big"));
    const auto [status, answer] = asked.get();
    ASSERT_EQ(status, 200) << answer.dump().substr(0, 200);
    const std::string answerText = answer["answer"].get<std::string>();
    ASSERT_GT(answerText.size(), 4u * 1024 * 1024) << "an answer beyond a client's queue";
    ASSERT_TRUE(told) << got.messages.size() << " messages, the last "
                      << (got.messages.empty() ? std::string()
                                               : got.messages.back().dump().substr(0, 300));
    const json event = got.messages.back();
    EXPECT_EQ(event["cut"], true);
    EXPECT_EQ(event["answer"], answerText.substr(0, kAnswerEventBytes));
    // Still there: the next answer reaches it too.
    ASSERT_EQ(
        Ask("POST", "/api/command", json{{"command", "g"}}.dump(), "X-Request-Id: next\r\n").first,
        200);
    ASSERT_TRUE(got.ReadUntil(client, Typed("answer", "request", "next")));
    EXPECT_EQ(got.messages.back()["cut"], false);
}

TEST_F(ServiceEventsTest, AReconnectWithAfterGetsTheLinesItMissedThenLiveOnes) {
    StartWithApi();
    std::uint64_t seen = 0;
    {
        EventSocketClient first;
        ASSERT_EQ(Connect(first, "/api/events?after=0"), "");
        Received got;
        // From line 1: the start-up output it missed before it came.
        ASSERT_TRUE(got.ReadUntil(first, Typed("lines")));
        EXPECT_EQ(got.messages.back()["first"], 1) << got.messages.back().dump();
        seen = got.lastLine;
    }
    // While no client listens.
    const auto [status, answer] = Ask("POST", "/api/command", json{{"command", "g"}}.dump());
    ASSERT_EQ(status, 200);
    const std::string answerText = answer["answer"].get<std::string>();

    EventSocketClient again;
    ASSERT_EQ(Connect(again, "/api/events?after=" + std::to_string(seen)), "");
    Received got;
    ASSERT_TRUE(got.ReadUntil(again, Typed("lines")));
    EXPECT_EQ(got.messages[0]["after"], seen) << got.messages[0].dump();
    EXPECT_EQ(got.messages.back()["first"], seen + 1) << got.messages.back().dump();
    EXPECT_EQ(got.messages.back()["missed"], 0);
    const auto hasAnswer = [&](const json& = {}) {
        return got.text.find(answerText.substr(0, answerText.find('\n'))) != std::string::npos;
    };
    ASSERT_TRUE(hasAnswer() || got.ReadUntil(again, hasAnswer)) << got.text;
    // And then live: a new command's answer comes after them.
    ASSERT_EQ(Ask("POST", "/api/command", json{{"command", "g"}}.dump()).first, 200);
    EXPECT_TRUE(got.ReadUntil(again, Typed("answer")));
}

TEST_F(ServiceEventsTest, TheLogIsPagedByLineNumberAndSaysWhatItLetGo) {
    constexpr std::size_t kFloodLines = 10000;
    StartWithApi("consoleLines=5000\r\n",
                 {"TOLVAR_SIM_FLOOD=" + std::to_string(kFloodLines * kFloodLine)});
    // The flood is all in once its last line is.
    json page;
    for (auto waited = 0ms; waited < kLimit; waited += 100ms) {
        page = Ask("GET", "/api/log?after=0").second;
        if (page["last"].get<std::uint64_t>() >= kFloodLines)
            break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GE(page["last"].get<std::uint64_t>(), kFloodLines) << page.dump().substr(0, 500);
    const auto first = page["first"].get<std::uint64_t>();
    EXPECT_GT(first, 1u);
    EXPECT_EQ(page["missed"], first - 1) << "the lines the log's bound let go";
    ASSERT_EQ(page["lines"].size(), 4000u) << "one answer is bounded";
    EXPECT_EQ(page["lines"][0]["line"], first);
    EXPECT_EQ(page["lines"][0]["stream"], "stdout");
    EXPECT_TRUE(page["more"].get<bool>());
    EXPECT_EQ(page["next"], first + 3999);

    std::uint64_t next = page["next"];
    std::string text;
    for (int asked = 0; page["more"].get<bool>() && asked < 10; ++asked) {
        page = Ask("GET", "/api/log?after=" + std::to_string(next)).second;
        EXPECT_EQ(page["missed"], 0);
        for (const json& line : page["lines"]) {
            EXPECT_EQ(line["line"], ++next);
            text += line["text"].get<std::string>() + "\n";
        }
        EXPECT_EQ(page["next"], next);
    }
    EXPECT_FALSE(page["more"].get<bool>());
    EXPECT_THAT(text, HasSubstr(FloodLine(kFloodLines - 1)));
    EXPECT_TRUE(Ask("GET", "/api/log?after=" + std::to_string(next + 50)).second["lines"].empty());
    EXPECT_EQ(Ask("GET", "/api/log?after=x").first, 400);
    EXPECT_EQ(Ask("GET", "/api/events").first, 400) << "not without the upgrade";
}

TEST_F(ServiceEventsTest, AClientThatStopsReadingIsDroppedWhileAnotherGoesOn) {
    // More than the stalled client's queue and socket buffers can hold, all kept by the log.
    constexpr std::size_t kFloodLines = 16 * 1024 * 1024 / kFloodLine;
    StartWithApi("consoleLines=1000000\r\n",
                 {"TOLVAR_SIM_FLOOD=" + std::to_string(kFloodLines * kFloodLine)});
    EventSocketClient stalled;
    ASSERT_EQ(Connect(stalled, "/api/events?after=0", true), "");
    EventSocketClient reader;
    ASSERT_EQ(Connect(reader, "/api/events?after=0"), "");
    // Looked for in the messages' text: parsing megabytes of them would cost the test more than
    // the service.
    const std::string lastFlood = "\"text\":\"" + FloodLine(kFloodLines - 1);
    std::optional<std::string> message;
    while ((message = reader.Read(kLimit)) && message->find(lastFlood) == std::string::npos) {
    }
    ASSERT_TRUE(message) << "the reader gets the whole flood";
    // And goes on live.
    ASSERT_EQ(Ask("POST", "/api/command", json{{"command", "g"}}.dump()).first, 200);
    while ((message = reader.Read(kLimit)) &&
           message->find("\"type\":\"answer\"") == std::string::npos) {
    }
    EXPECT_TRUE(message) << "the reader's answer";

    // The stalled client gets what was on its way, then the end, and never the flood's end.
    std::size_t stalledGot = 0;
    while ((message = stalled.Read(kLimit))) {
        ++stalledGot;
        EXPECT_EQ(message->find(lastFlood), std::string::npos) << stalledGot;
    }
    EXPECT_GE(stalledGot, 1u) << "its hello at least";
}

}  // namespace
}  // namespace tolvar
