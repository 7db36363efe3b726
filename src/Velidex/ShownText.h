#pragma once

#include <string>

namespace velidex {

// The most of a list file's text the box shows: some thousand lines, more than anybody reads
// there, and little enough for the box to open at once.
inline constexpr std::string::size_type kMostShownBytes = 64 * 1024;

// The text the box shows of a list file: the whole text up to kMostShownBytes; beyond that its
// first whole lines within that many bytes (one long line cut there, never inside a UTF-8
// character) and a last line that says how many bytes are not shown.
std::string ShownText(const std::string& text);

}  // namespace velidex
