#include "control/ExecutableChoice.h"

#include <algorithm>

#include "console/ServerExePath.h"
#include "system/FileSearch.h"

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

void ExecutableChoice::Choose(const std::string& name) {
    if (serverExe_ != nullptr) {
        serverExe_->Set(name);
    }
}

std::string ExecutableChoice::Chosen() const {
    return serverExe_ != nullptr ? serverExe_->Get() : std::string();
}

}  // namespace tolvar
