#include "api/EntityTag.h"

#include <sodium.h>

namespace tolvar::api {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string EntityTagOf(std::string_view bytes) {
    // 128 bits of BLAKE2b: no collision by chance between two versions of one file.
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), nullptr, 0);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (unsigned char byte : digest) {
        tag += kHex[byte >> 4];
        tag += kHex[byte & 0x0f];
    }
    return tag + "\"";
}

bool IfMatchHolds(std::string_view header, std::string_view tag) {
    const std::string_view whole = Trimmed(header);
    if (whole == "*")
        return true;
    // Our tags are hex and hold no comma, so the list splits at each one (a foreign tag with a
    // comma in it falls apart, and it would not match anyway); one pass, whatever the length.
    std::string_view rest = whole;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = Trimmed(rest.substr(0, comma));
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"' && item == tag)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace tolvar::api
