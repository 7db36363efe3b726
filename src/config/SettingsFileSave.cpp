#include "config/SettingsFileSave.h"

#include <cerrno>

#include "config/BasicSettings.h"
#include "config/SaveFailureMessage.h"

namespace tolvar {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SettingsSaveOutcome SaveSettingsFile(const std::string& path, SettingsSaveTold& told,
                                     const std::function<void(IniFile&)>& write) {
    SettingsSaveOutcome outcome;
    IniFile ini(path);
    // A missing file leaves the store empty and is written anew.
    ini.Load();
    if (ini.Unreadable()) {
        outcome.fileUnreadable = true;
        told.writeFailure = 0;
        if (!told.unreadable) {
            told.unreadable = true;
            outcome.pageMessage = kUnreadableIniMessage;
        }
        return outcome;
    }
    told.unreadable = false;
    write(ini);
    outcome.saved = ini.Save(&outcome.writeError);
    if (outcome.saved) {
        told.writeFailure = 0;
        return outcome;
    }
    if (outcome.writeError == 0) {
        outcome.writeError = EIO;  // a failure must never pass for "nothing told yet"
    }
    if (outcome.writeError != told.writeFailure) {
        told.writeFailure = outcome.writeError;
        outcome.pageMessage = SaveFailureMessage(FileNameOf(path), outcome.writeError);
    }
    return outcome;
}

}  // namespace tolvar
