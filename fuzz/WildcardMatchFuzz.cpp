// The executable name in "tolvar.ini" may hold "*" and "?": the matcher must agree with the C
// library's fnmatch on every pattern both understand alike (no "[", backslash literal), and
// must finish quickly on patterns full of stars.
#include <fnmatch.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/WildcardMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    if (split == std::string::npos) {
        return 0;
    }
    const std::string pattern = input.substr(0, split);
    const std::string name = input.substr(split + 1);
    const bool matched = tolvar::WildcardMatch(pattern, name);
    if (pattern.find('[') != std::string::npos || pattern.find('\0') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return 0;
    }
    const bool expected = ::fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0;
    if (matched != expected) {
        std::abort();
    }
    return 0;
}
