#pragma once

#include <cstddef>
#include <string>

namespace tolvar {

// The program's own files (the command history and the statistics beside "tolvar.ini", the
// window's place and the last run's folder in the user's configuration folder) are written only
// as regular files of the user, readable by the user alone (mode 0600). Whatever is planted in
// their place, a symbolic link above all, is never written through: the file it leads to stays
// as it is, and one that does not exist is not made. "tolvar.ini" is not one of them.

// Replaces the file at `path` with `bytes` as a whole (see WriteFileAtomically): a link in its
// place is replaced by the file. False, with the errno value in `error`, when it could not.
bool WriteOwnFile(const std::string& path, const std::string& bytes, int* error = nullptr);

// Reads at most `limit` bytes of the file at `path` into `bytes`. Only a regular file is read,
// not one a link leads to, so that a planted link shows nothing of another file. False, with
// `bytes` empty, when there is no such file or it cannot be read.
bool ReadOwnFile(const std::string& path, std::size_t limit, std::string& bytes);

// Whether the file at `path` is already what WriteOwnFile would leave: a regular file of the
// user's alone, with no other name, holding `bytes`. A save that would change nothing skips the
// write then, and the file keeps its inode and times.
bool OwnFileHolds(const std::string& path, const std::string& bytes);

// Adds `bytes` to the end of the file at `path`, with `header` first when the file is new or
// empty. Anything there but a regular file of the user's with no other name (a link, a hard
// link, another user's file, a pipe) is refused, as adding to it would write into a file that
// is not the program's; the bits of an existing file become 0600.
bool AppendOwnFile(const std::string& path, const std::string& header, const std::string& bytes,
                   int* error = nullptr);

// Makes the folder at `path` for the program's own files, readable by the user alone (0700).
// An existing one must be a folder of the user's, and its bits become 0700; false otherwise.
bool MakeOwnFolder(const std::string& path);

}  // namespace tolvar
