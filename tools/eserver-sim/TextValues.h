#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace esim {

// Conversions of option and console texts, shared by the option reader and the command handler.

// Whole text must be decimal digits (no sign, no blanks); nullopt otherwise or on overflow.
std::optional<std::int64_t> ParseUnsigned(std::string_view text);

// Optional sign and decimal digits, the whole text; what the console assignments accept.
std::optional<std::int64_t> ParseSigned(std::string_view text);

// Leading integer the way the C library's atoi reads it: blanks, sign, digits, then anything.
int LeadingInt(std::string_view text);

// "1", "true", "yes", "on" (any case) are true; "0", "false", "no", "off", "" are false.
std::optional<bool> ParseFlag(std::string_view text);

// Expands \n, \t, \r and \\; any other backslash sequence stays as written.
std::string UnescapeC(std::string_view text);

// Blanks and tabs removed from both ends.
std::string_view Trim(std::string_view text);

}  // namespace esim
