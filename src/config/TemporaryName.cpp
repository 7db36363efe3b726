#include "config/TemporaryName.h"

#include <climits>

namespace tolvar {
namespace {

constexpr char kMarker[] = ".tmp-";

// Reads the decimal digits at `at` up to the next "-" or the end; false for no digits, any
// other character, or a number past INT_MAX.
bool ReadNumber(const std::string& text, std::size_t& at, long long& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        if (value > INT_MAX) {
            return false;
        }
        ++at;
    }
    return at > start;
}

}  // namespace

std::string TemporaryName(const std::string& targetName, pid_t writer, unsigned serial,
                          unsigned nonce) {
    return targetName + kMarker + std::to_string(writer) + "-" + std::to_string(serial) + "-" +
           std::to_string(nonce);
}

pid_t TemporaryWriter(const std::string& targetName, const std::string& entry) {
    const std::string prefix = targetName + kMarker;
    if (entry.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    std::size_t at = prefix.size();
    long long fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= entry.size() || entry[at] != '-') {
                return 0;
            }
            ++at;
        }
        if (!ReadNumber(entry, at, fields[i])) {
            return 0;
        }
    }
    // Anything behind the three numbers makes it some other file, a backup copy for instance.
    return at == entry.size() ? static_cast<pid_t>(fields[0]) : 0;
}

}  // namespace tolvar
