#pragma once

#include <cstddef>
#include <string>

namespace velidex {

// The most of a file that is read: the most a download may hold, so that any list the program
// fetched is read whole while a file of any size costs no more memory than this.
inline constexpr std::size_t kMostListBytes = 256 * 1024 * 1024;

// Reads the file, up to kMostListBytes, into `text` with every CR LF pair turned into LF, as a
// text-mode read gives it. False when the file cannot be opened or a read fails; `text` is then
// unspecified.
bool ReadListFile(const char* path, std::string& text);

// Turns every CR LF pair into LF in one pass; a CR without LF after it stays.
void JoinLineBreaks(std::string& text);

}  // namespace velidex
