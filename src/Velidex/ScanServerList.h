#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velidex {

// Writes one line "address|port|name|description" per usable "add(" record of a list file's
// text, in file order, one after the other into `lines`, which has room for as many bytes as
// the text holds (the lines never take more) and may be the text's own bytes, which the lines
// then overwrite as the scan goes; appends to `ends` where each line ends and
// returns the bytes written. The text is taken as the file's bytes stand: a CR LF pair inside a
// value is stored as LF, as a text-mode read gives it.
std::size_t ScanServerList(std::string_view text, char* lines, std::vector<std::size_t>& ends);

// The first four pieces of a stored line between its bars, as SplitTokens cuts it with "|":
// empty pieces are dropped, so a value holding a bar shifts the ones after it. Returns how many
// were found, at most four; `pieces` point into `line`.
std::size_t SplitEntryLine(std::string_view line, std::string_view (&pieces)[4]);

}  // namespace velidex
