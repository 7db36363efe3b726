#pragma once

#include <string>

namespace tolvar {

// The program's help has one source: the text --help prints and the manual page are both made
// from it, so the two cannot tell different stories.

// The text printed for --help.
std::string UsageText(const std::string& programName);

// The manual page tolvar(1) in roff, for the given version and date ("2026-12-25").
std::string ManualPage(const std::string& version, const std::string& date);

}  // namespace tolvar
