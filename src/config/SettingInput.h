#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/Setting.h"

namespace tolvar {

// What a page's number field does with the text typed into it, for the pages and for every
// other program that takes a setting's value as text: the value, or the page's message.
inline constexpr char kIntegerMessage[] = "Please enter an integer.";
std::string IntegerRangeMessage(long long min, long long max);

struct NumberInput {
    std::optional<int> value;
    std::string message;  // when refused
};

// A signed 32-bit integer within the setting's range, compared as the setting says (unsigned:
// a negative text counts as too big); any integer when the setting has no range.
NumberInput ReadSettingNumber(const Setting& setting, std::string_view text);

}  // namespace tolvar
