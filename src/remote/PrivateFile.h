#pragma once

#include <cstddef>
#include <string>

namespace tolvar {

// Files of the user alone in the program's configuration folder: the pinned certificates, the
// connections and, where no secret store runs, their secrets.

// "<configuration folder>/tolvar-control": `configDirectory` when given, else XDG_CONFIG_HOME
// (absolute), else ~/.config; empty when none can be named.
std::string ProgramConfigFolder(const std::string& configDirectory = {});

// Reads `path` whole; false with `error` when it cannot be read, is a link or is larger than
// `most`. A file that does not exist reads as empty with `exists` false.
bool ReadPrivateFile(const std::string& path, std::size_t most, std::string& text, bool& exists,
                     std::string& error);

// Replaces `path` with `text` as one step (a new file beside it, mode 0600, renamed over it),
// making its folder (0700) when missing. Refuses a link in its place: the text would go where
// the link points, out of the user's sight.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace tolvar
