#pragma once

#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/ServerSettings.h"
#include "config/SettingsStore.h"

namespace tolvar {

// Reads the basic settings from the settings as a store holds them. Missing keys take their
// defaults.
void ReadBasicSettings(const IniFile& ini, ServerSettings& settings);

// Reads the settings from the store for `editor`; a missing file gives every key's default.
// False when the file is there but cannot be read; `settings` then keeps what it holds.
bool LoadBasicSettings(SettingsStore& store, SettingsEditor& editor, ServerSettings& settings);

// Puts the basic settings and the server executable's name into the store, in the order the
// keys are appended to a new file. Returns the keys whose values the store refused (they hold a
// NUL, CR or LF); those keys keep what they held, everything else is stored.
std::vector<std::string> WriteBasicSettings(IniFile& ini, const ServerSettings& settings,
                                            const std::string& serverExe);

// Kept by the page across saves, so each message comes once while its cause lasts instead of on
// every page switch (the hidden page saves at each of them), and again when the cause returns
// after a save without it.
struct BasicSettingsSaveState : SettingsEditor {
    std::vector<std::string> refusedFieldsReported;  // the fields told last
};

struct BasicSettingsSaveResult : SettingsSaveOutcome {
    std::vector<std::string> refusedKeys;
    // The captions of the page's fields behind `refusedKeys`, top to bottom, each once.
    std::vector<std::string> refusedFields;
};

// Writes the settings into the store and saves it. A missing file is written anew; an
// unreadable one is left untouched. A failing write and values the store refused are told in
// `pageMessage`, the failure taking precedence, as nothing was written then.
BasicSettingsSaveResult SaveBasicSettings(SettingsStore& store, const ServerSettings& settings,
                                          const std::string& serverExe,
                                          BasicSettingsSaveState& state);

}  // namespace tolvar
