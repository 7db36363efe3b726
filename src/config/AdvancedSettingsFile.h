#pragma once

#include <string>
#include <vector>

#include "config/AdvancedSettings.h"
#include "config/IniFile.h"
#include "config/SettingsFileSave.h"

namespace tolvar {

// minEVersion as the file and eserver hold it: "0x" and at least two decimal digits.
std::string MinEVersionText(int version);
// The reverse, as eserver reads it: the first two characters are skipped whatever they are and
// the rest is read as a decimal number, so "0x1F" is 1 and "1234" is 34.
int ReadMinEVersion(const std::string& text);

// Reads the advanced settings from a store the caller has loaded. Missing keys take their
// defaults; the L1 cache size and the cache line of a file without them stay as `settings`
// holds them (the processor-based proposal). Values eserver would not accept are repaired;
// returns the messages that say so, in the order of the checks.
std::vector<std::string> ReadAdvancedSettings(IniFile& ini, AdvancedSettings& settings);

struct AdvancedSettingsLoadResult {
    // false: the file is there but cannot be read, `settings` is unchanged; a missing file
    // gives every key's default.
    bool loaded = false;
    std::vector<std::string> messages;
};

AdvancedSettingsLoadResult LoadAdvancedSettings(const std::string& path,
                                                AdvancedSettings& settings);

// Puts the advanced settings into the store, in the order the keys are appended to a new file.
// Every value is a number or a fixed text, which the store never refuses.
void WriteAdvancedSettings(IniFile& ini, const AdvancedSettings& settings);

// Kept by the page across saves, so each message comes once while its cause lasts instead of on
// every page switch, and again when the cause returns after a save without it.
using AdvancedSettingsSaveState = SettingsSaveTold;
using AdvancedSettingsSaveResult = SettingsSaveOutcome;

// Loads the file at `path`, writes the settings into it and saves it. A missing file is written
// anew; an existing one that cannot be read is left untouched, since a file of our keys alone
// would lose eserver's other settings.
AdvancedSettingsSaveResult SaveAdvancedSettings(const std::string& path,
                                                const AdvancedSettings& settings,
                                                AdvancedSettingsSaveState& state);

}  // namespace tolvar
