// The service's access file, which may be damaged or planted: a text that parses must write
// back to a text that parses to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api/AccessFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto access = tolvar::api::ParseAccess(text, error);
    if (!access)
        return 0;
    const auto again = tolvar::api::ParseAccess(tolvar::api::AccessText(*access), error);
    if (!again || again->passwordHash != access->passwordHash || again->tokens != access->tokens)
        std::abort();
    return 0;
}
