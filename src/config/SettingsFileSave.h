#pragma once

#include <functional>
#include <string>

#include "config/IniFile.h"

namespace tolvar {

// What a page's save has told so far, so a lasting problem is told once and not at every page
// switch.
struct SettingsSaveTold {
    bool unreadable = false;
    int writeFailure = 0;  // errno value of the failure told last
};

struct SettingsSaveOutcome {
    bool saved = false;           // the file now holds the settings
    bool fileUnreadable = false;  // the file exists but could not be read; it was not touched
    int writeError = 0;           // why the write failed (an errno value); 0 when it did not
    std::string pageMessage;      // to show as a page message; empty when there is nothing to say
};

// Loads the file at `path`, lets `write` put the settings into it and saves it. A missing file is
// written anew; an existing one that cannot be read is left untouched, since a file of our keys
// alone would lose eserver's other settings. Either problem, and a failed write, gives a page
// message the first time it comes. Every change of "tolvar.ini" goes this way, so that each
// problem is told alike.
SettingsSaveOutcome SaveSettingsFile(const std::string& path, SettingsSaveTold& told,
                                     const std::function<void(IniFile&)>& write);

// The file name of `path`, as messages name the file.
std::string FileNameOf(const std::string& path);

}  // namespace tolvar
