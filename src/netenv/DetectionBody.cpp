#include "netenv/DetectionBody.h"

#include <cstdio>

#include "netenv/ParseAddressText.h"

namespace tolvar {
namespace {

constexpr std::size_t kMostShownBytes = 60;

bool IsBlankOrBreak(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::size_t DetectionBodyLimit(const std::optional<std::string>& announcedLength) {
    if (!announcedLength) {
        return kMostDetectionBody;
    }
    // As atol: leading white space, a sign, then digits up to the first other character.
    const std::string& text = *announcedLength;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::size_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<std::size_t>(text[at] - '0');
        if (value >= kMostDetectionBody) {
            value = kMostDetectionBody;
            break;
        }
    }
    return negative ? 0 : value;
}

std::optional<std::string> AddressFromPageBody(std::string_view body) {
    std::size_t begin = 0;
    std::size_t end = body.size();
    while (begin < end && IsBlankOrBreak(body[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrBreak(body[end - 1])) {
        --end;
    }
    const std::string_view trimmed = body.substr(begin, end - begin);
    if (!ParseAddressText(trimmed)) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::string DescribePageBody(std::string_view body) {
    if (body.empty()) {
        return "an empty page";
    }
    std::string shown = "\"";
    for (std::size_t i = 0; i < body.size() && i < kMostShownBytes; ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\\' || byte == '"') {
            shown += '\\';
            shown += static_cast<char>(byte);
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    shown += '"';
    if (body.size() > kMostShownBytes) {
        shown += "...";
    }
    return shown;
}

}  // namespace tolvar
