#pragma once

#include <string>
#include <vector>

namespace tolvar {

enum class FileFilter {
    kRegularFiles,  // regular files (also through a symbolic link)
    kExecutables,   // regular files that this process may execute
};

// The names of the files that match `pattern`: a name or a name pattern with "*" and "?",
// looked up in the current directory, or in the directory that the pattern names before its
// last "/" (taken as it stands, without wildcards). Only the name part is returned, sorted by
// its bytes. Directories and other special files never match.
std::vector<std::string> FindFiles(const std::string& pattern,
                                   FileFilter filter = FileFilter::kRegularFiles);

// True when at least one file matches.
bool AnyFileMatches(const std::string& pattern, FileFilter filter = FileFilter::kRegularFiles);

}  // namespace tolvar
