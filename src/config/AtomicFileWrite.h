#pragma once

#include <string>

namespace tolvar {

// Replaces the file at `path` with `bytes` so that a reader sees either the old or the new
// content, never a part: the bytes go to a temporary file in the same directory, which is flushed
// to disk and renamed over the target. A symbolic link stays a link, also one whose file does
// not exist yet: the file it leads to is written. An existing file's permission bits are kept,
// and one the user may not write stays as it is; a new file gets the usual bits (0666 less the
// umask). Temporaries that earlier saves left behind when their process was killed are removed
// on the way. On any failure the temporary is removed, the old file is left as it was, the
// result is false and `error`, when given, holds the errno value of the cause; 0 after success.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, int* error = nullptr);

// The same for a file of the program's own: a symbolic link at `path` is not followed but
// replaced by the new file, so whatever it leads to stays as it is (or stays missing), and the
// new file is readable and writable by the user alone (mode 0600), whatever the old one's bits.
bool WriteOwnFileAtomically(const std::string& path, const std::string& bytes,
                            int* error = nullptr);

}  // namespace tolvar
