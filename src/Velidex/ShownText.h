#pragma once

#include <string>
#include <string_view>

namespace velidex {

// The most of a list file's text the box shows: some thousand lines, more than anybody reads
// there, and little enough for the box to open at once.
inline constexpr std::string::size_type kMostShownBytes = 64 * 1024;

// The text the box shows of a list file read as its bytes stand (ReadListFile), with every CR LF
// pair read as LF: the whole text up to kMostShownBytes; beyond that its first whole lines
// within that many bytes (one long line cut there, never inside a UTF-8 character) and a last
// line that says how many bytes are not shown.
std::string ShownText(std::string_view bytes);

}  // namespace velidex
