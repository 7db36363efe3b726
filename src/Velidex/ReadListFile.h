#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velidex {

// The most of a file that is read: the most a download may hold, so that any list the program
// fetched is read whole while a file of any size costs no more memory than this.
inline constexpr std::size_t kMostListBytes = 256 * 1024 * 1024;

// Reads the file, up to kMostListBytes, into `text` as its bytes stand. A text-mode read would
// turn every CR LF pair into LF; the readers of the text do that where it shows (ScanServerList,
// ShownText), which spares a pass over the whole file. False when the file cannot be opened or a
// read fails; `text` is then unspecified.
bool ReadListFile(const char* path, std::string& text);

// Turns every CR LF pair into LF in one pass; a CR without LF after it stays.
void JoinLineBreaks(std::string& text);

// How many CR LF pairs the text holds: how much shorter JoinLineBreaks would make it.
std::size_t CountLineBreakPairs(std::string_view text);

}  // namespace velidex
