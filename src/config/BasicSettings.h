#pragma once

#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "config/SettingsFileSave.h"

namespace tolvar {

// Shown once when "tolvar.ini" exists but cannot be read: saving would replace it with our keys
// alone and eserver's other settings would be lost, so the file is left as it is.
inline constexpr char kUnreadableIniMessage[] =
    "tolvar.ini cannot be read, so the settings were not saved. Check the file's permissions.";

// Reads the basic settings from a store the caller has loaded. Missing keys take their defaults.
void ReadBasicSettings(IniFile& ini, ServerSettings& settings);

// Loads the file at `path` and reads the settings from it; a missing file gives every key's
// default. False when the file is there but cannot be read; `settings` then keeps what it holds.
bool LoadBasicSettings(const std::string& path, ServerSettings& settings);

// Puts the basic settings and the server executable's name into the store, in the order the
// keys are appended to a new file. Returns the keys whose values the store refused (they hold a
// NUL, CR or LF); those keys keep what they held, everything else is stored.
std::vector<std::string> WriteBasicSettings(IniFile& ini, const ServerSettings& settings,
                                            const std::string& serverExe);

// Kept by the page across saves, so each message comes once while its cause lasts instead of on
// every page switch (the hidden page saves at each of them), and again when the cause returns
// after a save without it.
struct BasicSettingsSaveState : SettingsSaveTold {
    std::vector<std::string> refusedFieldsReported;  // the fields told last
};

struct BasicSettingsSaveResult : SettingsSaveOutcome {
    std::vector<std::string> refusedKeys;
    // The captions of the page's fields behind `refusedKeys`, top to bottom, each once.
    std::vector<std::string> refusedFields;
};

// Loads the file at `path`, writes the settings into it and saves it. A missing file is written
// anew; an unreadable one is left untouched. A failing write and values the store refused are
// told in `pageMessage`, the failure taking precedence, as nothing was written then.
BasicSettingsSaveResult SaveBasicSettings(const std::string& path, const ServerSettings& settings,
                                          const std::string& serverExe,
                                          BasicSettingsSaveState& state);

}  // namespace tolvar
