#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

// The leading integer of a text, read as atoi reads it: white space skipped, an optional sign,
// then decimal digits up to the first other character. A text without such digits counts as 0,
// so "1520 users" is 1520 and "x7" is 0. Values beyond the 64-bit range saturate instead of
// wrapping, so a huge count still sorts after every smaller one.
std::int64_t ReadNumber(std::string_view text);
// The same, saturated to the range of int: what a setting or a string id reads as.
int ReadInt(std::string_view text);

}  // namespace tolvar
