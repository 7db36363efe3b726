#pragma once

#include <string>

namespace tolvar {

// A line of text as roff shows it in a manual page: a leading dot or quote would start a
// request and a backslash an escape; a hyphen must stay a hyphen when an option is copied from
// the page.
std::string RoffText(const std::string& text);

}  // namespace tolvar
