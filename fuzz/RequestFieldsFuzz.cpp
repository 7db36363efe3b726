// What any client may put in a request's head: the query string, the Cookie and the
// Authorization header. A query that is read must hold only what it says (a range that is one
// word of a console command).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/RequestFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto options = tolvar::api::ParseQuery(text, error);
    if (options && options->range &&
        (options->range->empty() || options->range->find_first_of(" \r\n\t") != std::string::npos))
        std::abort();
    if (!options && (error.empty() || error.find('\n') != std::string::npos))
        std::abort();
    const auto cookie = tolvar::api::CookieValue(text, "tolvard_session");
    if (cookie.size() > text.size())
        std::abort();
    const auto bearer = tolvar::api::BearerToken(text);
    if (bearer.size() > text.size())
        std::abort();
    return 0;
}
