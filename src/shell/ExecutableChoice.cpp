#include "shell/ExecutableChoice.h"

#include <algorithm>

#include "platform/FileSearch.h"

namespace tolvar {

bool ServerExeExists(const std::string& serverExe) {
    return !serverExe.empty() && AnyFileMatches(serverExe);
}

std::vector<std::string> ServerExecutables() {
    return FindFiles(kServerExecutablePattern, FileFilter::kExecutables);
}

int ExecutableToSelect(const std::vector<std::string>& listed, const std::string& programWide) {
    if (listed.empty()) {
        return -1;
    }
    const auto found = std::find(listed.begin(), listed.end(), programWide);
    return found == listed.end() ? 0 : static_cast<int>(found - listed.begin());
}

}  // namespace tolvar
