#pragma once

#include <string>

namespace velidex {

// Reads the whole file into `text` with every CR LF pair turned into LF, as a text-mode read
// gives it. False when the file cannot be opened or a read fails; `text` is then unspecified.
bool ReadListFile(const char* path, std::string& text);

// Turns every CR LF pair into LF in one pass; a CR without LF after it stays.
void JoinLineBreaks(std::string& text);

}  // namespace velidex
