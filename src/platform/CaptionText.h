#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// A template caption without its language suffix: everything from the first "#" on is cut off,
// so "Start#16" gives "Start" and "Update" stays "Update".
std::string CaptionWithoutSuffix(std::string_view caption);

}  // namespace tolvar
