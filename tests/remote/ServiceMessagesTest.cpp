// What the window reads of the service's answers and events: the state with how a run ended,
// the lines of the events socket, a login's cookie, and what it leaves of texts that do not fit.
#include "remote/ServiceMessages.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

TEST(ServiceMessagesTest, TheStateIsReadAsTheServiceWritesItAndAnythingElseIsNoState) {
    using Phase = ServerState::Phase;
    struct Case {
        const char* json;
        bool read;
        Phase phase;
        std::time_t since;
        unsigned run;
        bool endKnown;
        ChildEnd end;
    };
    const std::vector<Case> cases = {
        {R"({"phase":"running","running":true,"since":1700000000,"runs":2})",
         true,
         Phase::kRunning,
         1700000000,
         2,
         false,
         {}},
        {R"({"phase":"not started","since":null,"runs":0,"ended":null})",
         true,
         Phase::kNotStarted,
         0,
         0,
         true,
         {}},
        {R"({"type":"state","phase":"ended","since":5,"runs":1,"ended":"exit code 3"})",
         true,
         Phase::kEnded,
         5,
         1,
         true,
         {ChildEnd::Kind::kExited, 3}},
        {R"({"phase":"ended","runs":1,"ended":"signal SIGSEGV"})",
         true,
         Phase::kEnded,
         0,
         1,
         true,
         {ChildEnd::Kind::kSignalled, SIGSEGV}},
        {R"({"phase":"ended","runs":1,"ended":"signal 77"})",
         true,
         Phase::kEnded,
         0,
         1,
         true,
         {ChildEnd::Kind::kSignalled, 77}},
        // What the state cannot be: a phase of no name we know, a number as the phase, no JSON.
        {R"({"phase":"sleeping"})", false, {}, 0, 0, false, {}},
        {R"({"phase":1})", false, {}, 0, 0, false, {}},
        {R"(["phase","running"])", false, {}, 0, 0, false, {}},
        {"{\"phase\":\"running\"", false, {}, 0, 0, false, {}},
        // Values of the wrong kind are left out, the rest is taken.
        {R"({"phase":"stopped","since":"today","runs":-4})",
         true,
         Phase::kStopped,
         0,
         0,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<ServiceState> read = ReadServiceState(c.json);
        ASSERT_EQ(read.has_value(), c.read);
        if (!c.read) {
            continue;
        }
        EXPECT_EQ(read->state.phase, c.phase);
        EXPECT_EQ(read->state.since, c.since);
        EXPECT_EQ(read->state.run, c.run);
        EXPECT_EQ(read->endKnown, c.endKnown);
        EXPECT_EQ(read->state.end, c.end);
    }
}

TEST(ServiceMessagesTest, AnEventsMessageGivesItsLinesInOrderAndSkipsThoseThatDoNotFit) {
    const ServiceEvent lines =
        ReadServiceEvent(R"({"seq":3,"type":"lines","missed":2,"first":4,"last":7,"lines":[)"
                         R"({"line":4,"stream":"note","text":"starting eserver"},)"
                         R"({"line":5,"stream":"stdout","text":"log: ready"},)"
                         R"({"line":"6","stream":"stdout","text":"a number as text"},)"
                         R"({"line":7,"stream":"stderr","text":"disk full"}]})");
    ASSERT_EQ(lines.kind, ServiceEvent::Kind::kLines);
    EXPECT_EQ(lines.missed, 2u);
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_EQ(lines.lines[0].stream, OutputLog::Stream::kNote);
    EXPECT_EQ(lines.lines[1].text, "log: ready");
    EXPECT_EQ(lines.lines[2].number, 7u);
    EXPECT_EQ(lines.lines[2].stream, OutputLog::Stream::kErr);

    const ServiceEvent hello = ReadServiceEvent(
        R"({"seq":1,"type":"hello","first":1,"last":9,"after":0,)"
        R"("state":{"type":"state","phase":"running","since":3,"runs":1,"ended":null}})");
    ASSERT_EQ(hello.kind, ServiceEvent::Kind::kHello);
    EXPECT_EQ(hello.last, 9u);
    ASSERT_TRUE(hello.state.has_value());
    EXPECT_EQ(hello.state->state.phase, ServerState::Phase::kRunning);

    EXPECT_EQ(ReadServiceEvent(R"({"type":"sample","clients":3})").kind,
              ServiceEvent::Kind::kOther);
    EXPECT_EQ(ReadServiceEvent(R"({"type":"state","phase":"?"})").kind,
              ServiceEvent::Kind::kUnknown);
    EXPECT_EQ(ReadServiceEvent("not json").kind, ServiceEvent::Kind::kUnknown);
}

TEST(ServiceMessagesTest, ALoginsCookieAndARefusalsMessageAreTakenAsOneLine) {
    EXPECT_EQ(SessionCookieOf("tolvard_session=abc123; Path=/; HttpOnly; SameSite=Strict"),
              "tolvard_session=abc123");
    EXPECT_EQ(SessionCookieOf("other=1; Path=/\ntolvard_session=x9; Path=/"), "tolvard_session=x9");
    EXPECT_EQ(SessionCookieOf("my_tolvard_session=abc"), "");
    EXPECT_EQ(SessionCookieOf("tolvard_session=; Max-Age=0"), "");
    EXPECT_EQ(SessionCookieOf("tolvard_session=a\x01"
                              "b"),
              "");
    EXPECT_EQ(ReadLoginCsrf(R"({"csrf":"c5"})"), "c5");
    EXPECT_EQ(ReadLoginCsrf(R"({"csrf":5})"), "");

    EXPECT_EQ(ReadRefusal(R"({"error":"busy","message":"Too many\nwait"})"), "Too many wait");
    EXPECT_EQ(ReadRefusal(R"({"error":"busy","message":")" + std::string(1000, 'x') + "\"}").size(),
              300u);
    EXPECT_EQ(ReadRefusal("<html>"), "");

    const std::optional<ServerAnswer> answer =
        ReadCommandAnswer(R"({"answer":"a\nb","complete":false})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->text, "a\nb");
    EXPECT_FALSE(answer->complete);
    EXPECT_FALSE(ReadCommandAnswer(R"({"answer":"a"})").has_value());
}

}  // namespace
}  // namespace tolvar
