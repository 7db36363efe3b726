#pragma once

#include <string_view>

namespace tolvar {

// True when `name` matches `pattern`, where "*" stands for any run of characters (also none)
// and "?" for exactly one. Every other character, "[" and "\" included, stands for itself, and
// letter case counts, as file names on Linux do.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds "*" or "?".
bool HasWildcards(std::string_view text);

}  // namespace tolvar
