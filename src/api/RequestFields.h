#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar::api {

// The parts of a request's head that the service reads, from text any client may send.

// The value of cookie `name` in a Cookie header ("a=1; b=2"), or empty.
std::string CookieValue(std::string_view header, std::string_view name);
// The token of "Authorization: Bearer TOKEN", or empty.
std::string BearerToken(std::string_view header);

// The options of a query string, each known one at most once. A query the service cannot read
// (an unknown name, a bad number, a name twice) is refused whole with the reason, so a
// mistyped option is never silently dropped.
struct QueryOptions {
    std::optional<std::uint32_t> limit;  // limit=N
    // range=TEXT: the addresses the clients list asks for, as the Clients page's range field
    // holds them ("80.145.0.0/16"); 1-64 letters, digits, '.', '/', ':' and '-', so it stays
    // one word of the console command.
    std::optional<std::string> range;
    std::optional<bool> working;         // working=0|1
    std::optional<std::uint64_t> since;  // since=T (seconds since the epoch)
    std::optional<std::uint64_t> after;  // after=SEQ
};
std::optional<QueryOptions> ParseQuery(std::string_view query, std::string& error);

}  // namespace tolvar::api
