#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

// Reads an IPv4 address in the classic inet_aton forms and returns it in host order (the first
// octet in the top byte), or nothing when the text is no address. Accepted: one to four parts
// separated by dots, each decimal, octal with a leading 0, or hexadecimal with 0x; in "a.b.c"
// and "a.b" the last part fills the remaining 16 or 24 bits, and a single part is the whole
// 32 bits. After the address, a white-space character ends the reading and whatever follows is
// ignored; like the C function, the text ends at its first NUL byte.
std::optional<std::uint32_t> ParseInetAddress(std::string_view text);

}  // namespace tolvar
