#pragma once

#include <cstdint>
#include <string_view>

#include "monitor/ColumnOrder.h"

namespace tolvar {

// Compares two texts of a column under its rule: negative when `a` sorts before `b`, zero when
// they are equal under the rule, positive otherwise (the contract of a list sort callback).
int CompareColumnTexts(ColumnOrder order, std::string_view a, std::string_view b);

// The texts with ASCII letters compared as lower case, byte by byte as unsigned values; a text
// that is the beginning of the other comes first. Bytes beyond ASCII compare as they are.
int CompareTextsNoCase(std::string_view a, std::string_view b);

// The value a Number or TrimmedNumber text sorts by.
std::int64_t NumberSortKey(ColumnOrder order, std::string_view text);

// The value an Address text sorts by: the address in host order, so that comparing the keys as
// unsigned numbers compares octet by octet from the first (9.0.0.1 before 10.0.0.0, 192.0.2.9
// before 192.0.2.10). A text that is no address counts as 255.255.255.255, after every valid
// address but that one.
std::uint32_t AddressSortKey(std::string_view text);

}  // namespace tolvar
