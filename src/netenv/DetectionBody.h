#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// The most the detection page's answer may hold: an address needs fifteen bytes, and a page
// that announces no length, or a huge one, is read no further than this.
inline constexpr std::size_t kMostDetectionBody = 65536;

// How many bytes of the answer are read: the announced length as atol reads the header's text
// (a negative or unreadable one counts as 0), at most kMostDetectionBody; without an
// announced length, kMostDetectionBody.
std::size_t DetectionBodyLimit(const std::optional<std::string>& announcedLength);

// The address the page's answer names, or nothing. Only a dotted IPv4 address is taken, with
// blanks and line breaks around it removed: the answer goes into "thisIP" and from there to
// eserver, so HTML, several lines or an address with anything glued to it never get that far.
std::optional<std::string> AddressFromPageBody(std::string_view body);

// The answer as a message can show it: "an empty page", or the first bytes in quotes with line
// breaks and other control and non-ASCII bytes written as escapes.
std::string DescribePageBody(std::string_view body);

}  // namespace tolvar
