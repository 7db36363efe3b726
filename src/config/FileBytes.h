#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace tolvar {

enum class FileRead { kRead, kMissing, kFailed };

// Reads the whole file at `path`, following links, into `content`. Only a regular file of at
// most `limit` bytes is read: a pipe or a device planted under the name would otherwise hold up
// the window or fill the memory. kMissing when there is no file, also when a folder on the path
// is a plain file; kFailed, with the errno value in `error`, when one is there but cannot be
// read. `status`, when given, gets the status of the file read (only with kRead).
FileRead ReadFileBytes(const std::string& path, std::size_t limit, std::string& content, int& error,
                       struct stat* status = nullptr);

}  // namespace tolvar
