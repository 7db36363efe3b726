// Reads arbitrary bytes as an address text and compares the verdict and the value with the C
// library's inet_aton, the reader whose forms the address columns follow.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "monitor/ParseInetAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint32_t> ours = tolvar::ParseInetAddress(text);
    in_addr system{};
    const bool systemValid = ::inet_aton(text.c_str(), &system) != 0;
    if (ours.has_value() != systemValid || (systemValid && *ours != ntohl(system.s_addr))) {
        std::abort();
    }
    return 0;
}
