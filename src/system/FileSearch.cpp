#include "system/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "system/WildcardMatch.h"

namespace tolvar {
namespace {

bool Accepts(const std::string& path, FileFilter filter) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return filter != FileFilter::kExecutables || ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> FindFiles(const std::string& pattern, FileFilter filter) {
    std::vector<std::string> found;
    const std::size_t slash = pattern.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string(".") : pattern.substr(0, slash == 0 ? 1 : slash);
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (namePattern.empty()) {
        return found;
    }
    const std::string prefix = directory == "/" ? directory : directory + "/";

    if (!HasWildcards(namePattern)) {
        // A plain name needs no directory scan, which also works in a directory that may be
        // searched but not listed.
        if (namePattern != "." && namePattern != ".." && Accepts(prefix + namePattern, filter)) {
            found.push_back(namePattern);
        }
        return found;
    }

    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !WildcardMatch(namePattern, name)) {
            continue;
        }
        if (Accepts(prefix + name, filter)) {
            found.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

bool AnyFileMatches(const std::string& pattern, FileFilter filter) {
    return !FindFiles(pattern, filter).empty();
}

}  // namespace tolvar
