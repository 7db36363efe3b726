#pragma once

#include <string>

namespace tolvar {

// Replaces the file at `path` with `bytes` so that a reader sees either the old or the new
// content, never a part: the bytes go to a temporary file in the same directory, which is flushed
// to disk and renamed over the target. An existing file's permission bits are kept; a new file
// gets the usual ones (0666 less the umask). On any failure the temporary is removed, the old
// file is left as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace tolvar
