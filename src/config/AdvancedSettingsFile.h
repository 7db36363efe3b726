#pragma once

#include <string>
#include <vector>

#include "config/AdvancedSettings.h"
#include "config/IniFile.h"
#include "config/SettingsStore.h"

namespace tolvar {

// Reads the advanced settings from the settings as a store holds them. Missing keys take their
// defaults; the L1 cache size and the cache line of a file without them stay as `settings`
// holds them (the processor-based proposal). Values eserver would not accept are repaired;
// returns the messages that say so, in the order of the checks.
std::vector<std::string> ReadAdvancedSettings(const IniFile& ini, AdvancedSettings& settings);

struct AdvancedSettingsLoadResult {
    // false: the file is there but cannot be read, `settings` is unchanged; a missing file
    // gives every key's default.
    bool loaded = false;
    std::vector<std::string> messages;
};

// Reads the settings from the store for `editor`.
AdvancedSettingsLoadResult LoadAdvancedSettings(SettingsStore& store, SettingsEditor& editor,
                                                AdvancedSettings& settings);

// Puts the advanced settings into the store, in the order the keys are appended to a new file.
// Every value is a number or a fixed text, which the store never refuses.
void WriteAdvancedSettings(IniFile& ini, const AdvancedSettings& settings);

// Kept by the page across saves, so each message comes once while its cause lasts instead of on
// every page switch, and again when the cause returns after a save without it.
using AdvancedSettingsSaveState = SettingsEditor;
using AdvancedSettingsSaveResult = SettingsSaveOutcome;

// Writes the settings into the store and saves it. A missing file is written anew; an existing
// one that cannot be read is left untouched, since a file of our keys alone would lose
// eserver's other settings.
AdvancedSettingsSaveResult SaveAdvancedSettings(SettingsStore& store,
                                                const AdvancedSettings& settings,
                                                AdvancedSettingsSaveState& state);

}  // namespace tolvar
