#include "netenv/DetectionBody.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "netenv/ParseAddressText.h"
#include "text/ReadNumber.h"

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
    // As atol reads the header's text; a negative length announces nothing to read.
    const std::int64_t length = ReadNumber(*announcedLength);
    if (length <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::min<std::int64_t>(length, static_cast<std::int64_t>(kMostDetectionBody)));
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
