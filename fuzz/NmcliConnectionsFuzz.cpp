// Reads arbitrary bytes as nmcli's terse listing: every name it gives is a non-empty name
// without a line break, given once.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "netenv/NmcliConnections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string output(reinterpret_cast<const char*>(data), size);
    std::set<std::string> seen;
    for (const std::string& name : tolvar::ParseNmcliConnections(output)) {
        if (name.empty() || name.find('\n') != std::string::npos || !seen.insert(name).second) {
            std::abort();
        }
    }
    return 0;
}
