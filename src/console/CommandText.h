#pragma once

#include <string_view>

namespace tolvar {

// Whether `command` reaches eserver's console as one command line. Some commands carry line
// feeds of their own at the end ("vs\n"), which only add empty lines; a CR anywhere, or a line
// feed with anything but further line feeds after it, would make the rest a command of its own.
bool IsSingleLineCommand(std::string_view command);

}  // namespace tolvar
