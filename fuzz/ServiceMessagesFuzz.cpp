// What a service sends the window: its state, a command's answer, a refusal, a login, an events
// message, a Set-Cookie header. Whatever comes, the readers return: a refusal stays one short
// line, a cookie one value for a header, and only a lines message brings lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "remote/ServiceMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tolvar::ReadServiceState(text);
    tolvar::ReadCommandAnswer(text);
    tolvar::ReadLoginCsrf(text);
    tolvar::ReadChildEnd(text);
    const std::string refusal = tolvar::ReadRefusal(text);
    if (refusal.find_first_of("\r\n") != std::string::npos || refusal.size() > 300) {
        __builtin_trap();
    }
    const std::string cookie = tolvar::SessionCookieOf(text);
    if (cookie.find_first_of("; \r\n") != std::string::npos) {
        __builtin_trap();
    }
    const tolvar::ServiceEvent event = tolvar::ReadServiceEvent(text);
    if (event.kind != tolvar::ServiceEvent::Kind::kLines && !event.lines.empty()) {
        __builtin_trap();
    }
    return 0;
}
