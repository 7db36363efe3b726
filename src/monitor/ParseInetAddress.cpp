#include "monitor/ParseInetAddress.h"

#include <array>

namespace tolvar {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One part, as strtoul with base 0 reads it, starting at a digit. Leaves `at` on the first byte
// after the part; false when the value does not fit 32 bits.
bool ReadPart(std::string_view text, std::size_t& at, std::uint64_t& value) {
    int base = 10;
    if (text[at] == '0') {
        base = 8;
        // "0x" counts as hexadecimal only with a hex digit after it; otherwise the part is the
        // single 0 and the "x" is what follows it.
        if (at + 2 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
            HexValue(text[at + 2]) >= 0) {
            base = 16;
            at += 2;
        }
    }
    constexpr std::uint64_t kMax = 0xffffffffu;
    value = 0;
    for (; at < text.size(); ++at) {
        const int digit = HexValue(text[at]);
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > kMax) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::uint32_t> ParseInetAddress(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // The largest value the last part may have after 0, 1, 2 or 3 dotted parts.
    constexpr std::array<std::uint64_t, 4> kLastPartMax{0xffffffffu, 0xffffffu, 0xffffu, 0xffu};
    std::uint32_t leading = 0;  // the dotted parts read so far, each one octet, from the top
    std::size_t dotted = 0;
    std::size_t at = 0;
    std::uint64_t value = 0;
    for (;;) {
        if (at >= text.size() || !IsDigit(text[at])) {
            return std::nullopt;
        }
        if (!ReadPart(text, at, value)) {
            return std::nullopt;
        }
        if (at >= text.size() || text[at] != '.') {
            break;
        }
        if (dotted == 3 || value > 0xff) {
            return std::nullopt;
        }
        leading |= static_cast<std::uint32_t>(value) << (24 - 8 * dotted);
        ++dotted;
        ++at;
    }
    if (at < text.size() && !IsCSpace(text[at])) {
        return std::nullopt;
    }
    if (value > kLastPartMax[dotted]) {
        return std::nullopt;
    }
    return leading | static_cast<std::uint32_t>(value);
}

}  // namespace tolvar
