#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/OutputLog.h"
#include "console/ServerAnswer.h"
#include "console/ServerState.h"

namespace tolvar {

// What a service's API says, read from its JSON: the state, a console command's answer, the
// messages of the events socket, a refusal's message, a login. Outside input: whatever it
// holds, the readers take what fits and leave the rest, and never throw.

// The state as GET /api/state, the start and the stop answer it, and as the events socket's
// "hello" and "state" messages carry it. `endKnown` says whether it said how a run ended (only
// the events do).
struct ServiceState {
    ServerState state;
    bool endKnown = false;
};
std::optional<ServiceState> ReadServiceState(std::string_view json);

// {"answer": TEXT, "complete": BOOL}
std::optional<ServerAnswer> ReadCommandAnswer(std::string_view json);

// One message of the events socket.
struct ServiceEvent {
    enum class Kind { kUnknown, kHello, kLines, kState, kOther };
    struct Line {
        std::uint64_t number = 0;
        OutputLog::Stream stream = OutputLog::Stream::kOut;
        std::string text;
    };
    Kind kind = Kind::kUnknown;
    std::optional<ServiceState> state;  // of a hello or a state message
    std::uint64_t last = 0;             // hello: the newest line the service has
    std::uint64_t after = 0;            // hello: the line after which this socket's lines begin
    std::uint64_t missed = 0;           // lines: let go before they could be sent
    std::vector<Line> lines;
};
ServiceEvent ReadServiceEvent(std::string_view json);

// The `message` of a refusal ({"error", "message"}), one line of at most a few hundred bytes;
// empty when there is none.
std::string ReadRefusal(std::string_view json);

// The `csrf` of a login's answer; empty when there is none.
std::string ReadLoginCsrf(std::string_view json);

// "tolvard_session=VALUE" out of a Set-Cookie header, for the Cookie header of the next
// requests; empty when it does not set that cookie.
std::string SessionCookieOf(std::string_view setCookie);

// How a run ended, from the service's words ("exit code 3", "signal SIGSEGV").
ChildEnd ReadChildEnd(std::string_view text);

}  // namespace tolvar
