#include "remote/ServiceMessages.h"

#include <signal.h>
#include <string.h>

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

namespace tolvar {
namespace {

using nlohmann::json;

constexpr std::size_t kLongestRefusal = 300;

json Parse(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, false);
}

std::optional<std::string> TextAt(const json& object, const char* key) {
    const auto at = object.find(key);
    if (at == object.end() || !at->is_string()) {
        return std::nullopt;
    }
    return at->get<std::string>();
}

std::optional<std::uint64_t> CountAt(const json& object, const char* key) {
    const auto at = object.find(key);
    if (at == object.end() || !at->is_number_unsigned()) {
        return std::nullopt;
    }
    return at->get<std::uint64_t>();
}

std::optional<ServerState::Phase> PhaseOf(const std::string& name) {
    for (const ServerState::Phase phase :
         {ServerState::Phase::kNotStarted, ServerState::Phase::kRunning,
          ServerState::Phase::kStopped, ServerState::Phase::kEnded}) {
        if (name == PhaseName(phase)) {
            return phase;
        }
    }
    return std::nullopt;
}

std::optional<ServiceState> StateOf(const json& body) {
    if (!body.is_object()) {
        return std::nullopt;
    }
    const std::optional<std::string> name = TextAt(body, "phase");
    const std::optional<ServerState::Phase> phase = name ? PhaseOf(*name) : std::nullopt;
    if (!phase) {
        return std::nullopt;
    }
    ServiceState read;
    read.state.phase = *phase;
    const auto since = body.find("since");
    if (since != body.end() && since->is_number_integer()) {
        read.state.since = static_cast<std::time_t>(since->get<long long>());
    }
    const std::uint64_t runs = CountAt(body, "runs").value_or(0);
    read.state.run = runs > 0xffffffffu ? 0xffffffffu : static_cast<unsigned>(runs);
    if (const std::optional<std::string> ended = TextAt(body, "ended")) {
        read.state.end = ReadChildEnd(*ended);
        read.endKnown = true;
    } else if (body.contains("ended")) {
        read.endKnown = true;  // null: no run has ended
    }
    return read;
}

OutputLog::Stream StreamOf(const std::string& name) {
    if (name == "stderr") {
        return OutputLog::Stream::kErr;
    }
    return name == "note" ? OutputLog::Stream::kNote : OutputLog::Stream::kOut;
}

}  // namespace

std::optional<ServiceState> ReadServiceState(std::string_view text) {
    return StateOf(Parse(text));
}

std::optional<ServerAnswer> ReadCommandAnswer(std::string_view text) {
    const json body = Parse(text);
    if (!body.is_object()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = TextAt(body, "answer");
    const auto complete = body.find("complete");
    if (!answer || complete == body.end() || !complete->is_boolean()) {
        return std::nullopt;
    }
    return ServerAnswer{std::move(*answer), complete->get<bool>()};
}

ServiceEvent ReadServiceEvent(std::string_view text) {
    ServiceEvent event;
    const json body = Parse(text);
    if (!body.is_object()) {
        return event;
    }
    const std::string type = TextAt(body, "type").value_or("");
    if (type == "hello") {
        const auto state = body.find("state");
        event.state = state != body.end() ? StateOf(*state) : std::nullopt;
        event.last = CountAt(body, "last").value_or(0);
        event.after = CountAt(body, "after").value_or(0);
        event.kind = ServiceEvent::Kind::kHello;
    } else if (type == "state") {
        event.state = StateOf(body);
        event.kind = event.state ? ServiceEvent::Kind::kState : ServiceEvent::Kind::kUnknown;
    } else if (type == "lines") {
        event.kind = ServiceEvent::Kind::kLines;
        event.missed = CountAt(body, "missed").value_or(0);
        const auto lines = body.find("lines");
        if (lines != body.end() && lines->is_array()) {
            for (const json& line : *lines) {
                if (!line.is_object()) {
                    continue;
                }
                const std::optional<std::uint64_t> number = CountAt(line, "line");
                std::optional<std::string> lineText = TextAt(line, "text");
                if (!number || !lineText) {
                    continue;
                }
                event.lines.push_back(
                    {*number, StreamOf(TextAt(line, "stream").value_or("")), std::move(*lineText)});
            }
        }
    } else if (!type.empty()) {
        event.kind = ServiceEvent::Kind::kOther;
    }
    return event;
}

std::string ReadRefusal(std::string_view text) {
    const json body = Parse(text);
    if (!body.is_object()) {
        return "";
    }
    std::string message = TextAt(body, "message").value_or("");
    // One line for a box, whatever came.
    for (char& c : message) {
        if (c == '\n' || c == '\r' || c == '\0') {
            c = ' ';
        }
    }
    if (message.size() > kLongestRefusal) {
        message.resize(kLongestRefusal);
    }
    return message;
}

std::string ReadLoginCsrf(std::string_view text) {
    const json body = Parse(text);
    return body.is_object() ? TextAt(body, "csrf").value_or("") : "";
}

std::string SessionCookieOf(std::string_view setCookie) {
    constexpr std::string_view kName = "tolvard_session=";
    // Qt joins several Set-Cookie headers with line feeds.
    std::size_t at = 0;
    while ((at = setCookie.find(kName, at)) != std::string_view::npos) {
        if (at == 0 || setCookie[at - 1] == '\n' || setCookie[at - 1] == ' ') {
            break;
        }
        at += kName.size();
    }
    if (at == std::string_view::npos) {
        return "";
    }
    const std::size_t end = setCookie.find_first_of(";\r\n", at);
    const std::string_view cookie =
        setCookie.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // A cookie value is printable and without blanks; anything else is no cookie of the service.
    for (const char c : cookie) {
        if (c <= ' ' || c > '~') {
            return "";
        }
    }
    return cookie.size() > kName.size() ? std::string(cookie) : std::string();
}

ChildEnd ReadChildEnd(std::string_view text) {
    ChildEnd end;
    const std::size_t sig = text.find("SIG");
    if (sig != std::string_view::npos) {
        std::size_t stop = sig + 3;
        while (stop < text.size() && std::isalnum(static_cast<unsigned char>(text[stop]))) {
            ++stop;
        }
        const std::string_view name = text.substr(sig + 3, stop - sig - 3);
        for (int number = 1; number < NSIG; ++number) {
            const char* known = sigabbrev_np(number);
            if (known != nullptr && name == known) {
                return {ChildEnd::Kind::kSignalled, number};
            }
        }
    }
    // Otherwise the last number in it, a signal's where the words say so.
    std::size_t digits = text.find_last_of("0123456789");
    if (digits == std::string_view::npos) {
        return end;
    }
    std::size_t first = digits;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(text[first - 1]))) {
        --first;
    }
    if (digits - first > 8) {
        return end;
    }
    std::from_chars(text.data() + first, text.data() + digits + 1, end.value);
    if (first > 0 && text[first - 1] == '-') {
        end.value = -end.value;
    }
    end.kind = text.find("signal") != std::string_view::npos ? ChildEnd::Kind::kSignalled
                                                             : ChildEnd::Kind::kExited;
    return end;
}

}  // namespace tolvar
