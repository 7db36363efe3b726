#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

// Reads the text of a number field the way the data exchange does: blanks around it allowed, an
// optional sign, then decimal digits and nothing else. Empty means the text is no integer or
// lies beyond what 64 bits hold.
std::optional<std::int64_t> ParseIntegerText(std::string_view text);

// The text as a signed 32-bit integer, or empty when it is none or does not fit.
std::optional<std::int32_t> ParseInt32Text(std::string_view text);

// The text as an unsigned 32-bit integer. A negative text wraps around as the C library's "%u"
// reads it, so that a range check then refuses it as too big.
std::optional<std::uint32_t> ParseUInt32Text(std::string_view text);

}  // namespace tolvar
