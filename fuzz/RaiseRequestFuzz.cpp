// The line a second start sends the first: whatever arrives, a request that parses carries a
// token its own line would send again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/RaiseRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const auto request = tolvar::RaiseRequest::Parse(line);
    if (request && tolvar::RaiseRequest::Line(request->token) != line + "\n") {
        std::abort();
    }
    return 0;
}
