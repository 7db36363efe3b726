#include "shell/ServerFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "config/IniFile.h"
#include "config/OwnFile.h"
#include "config/SettingDeclarations.h"
#include "control/ExecutableChoice.h"
#include "system/FileSearch.h"

namespace tolvar {
namespace {

constexpr char kFolderSection[] = "LastRun";
constexpr char kFolderKey[] = "folder";

std::string ConfigDirectory(const std::string& configDirectory) {
    if (!configDirectory.empty()) {
        return configDirectory;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME names the folder; a relative one counts as unset.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

bool MakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool IsServerFolder(const std::string& folder) {
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    return AnyFileMatches(prefix + kSettingsFileName) ||
           AnyFileMatches(prefix + kServerExecutablePattern, FileFilter::kExecutables);
}

std::string LastRunFile(const std::string& configDirectory) {
    const std::string base = ConfigDirectory(configDirectory);
    return base.empty() ? std::string() : base + "/tolvar-control/last-run.ini";
}

std::string RememberedFolder(const std::string& configDirectory) {
    const std::string file = LastRunFile(configDirectory);
    if (file.empty()) {
        return {};
    }
    IniFile ini(file);
    if (!ini.Load()) {
        return {};
    }
    return ini.GetString(kFolderSection, kFolderKey, "");
}

bool RememberFolder(const std::string& configDirectory, const std::string& folder) {
    const std::string base = ConfigDirectory(configDirectory);
    if (base.empty() || folder.empty() || !MakeDirectory(base) ||
        !MakeOwnFolder(base + "/tolvar-control")) {
        return false;
    }
    IniFile ini(LastRunFile(configDirectory));
    ini.Load();
    return ini.SetString(kFolderSection, kFolderKey, folder) && ini.SaveAsOwnFile();
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace tolvar
