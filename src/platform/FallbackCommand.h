#pragma once

#include <string>
#include <vector>

namespace tolvar {

// The opener that runs when the desktop cannot open a link itself. The target takes the place
// of its placeholder as one argument of its own.
inline constexpr char kFallbackOpenCommand[] = "xdg-open \"%1\"";

// The argument vector that opens `target` with an open command such as `xdg-open "%1"`: the
// command is cut at its first quoted placeholder, or else at its first bare "%1", or kept whole
// without one; the rest is split into words at blanks (double quotes group a word with blanks
// and are dropped), and the target follows as the last argument. No shell ever reads it, so
// nothing in the target is interpreted.
std::vector<std::string> FallbackArguments(const std::string& command, const std::string& target);

}  // namespace tolvar
