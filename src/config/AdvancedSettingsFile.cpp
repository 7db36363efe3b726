#include "config/AdvancedSettingsFile.h"

#include "config/AdvancedCacheChoice.h"
#include "config/SettingValue.h"

namespace tolvar {
namespace {

using namespace setting;

// Read and repaired in one step, so each message comes right where its check is.
int Repaired(const IniFile& ini, const Setting& setting, std::vector<std::string>& messages) {
    int value = ReadInteger(ini, setting);
    Repair(setting, value, messages);
    return value;
}

}  // namespace

std::vector<std::string> ReadAdvancedSettings(const IniFile& ini, AdvancedSettings& settings) {
    std::vector<std::string> messages;
    settings.minVersion = Repaired(ini, kMinVersion, messages);
    settings.maxVersion = Repaired(ini, kMaxVersion, messages);
    settings.minEVersion = Repaired(ini, kMinEVersion, messages);
    settings.hardLimit = Repaired(ini, kHardLimit, messages);
    settings.softLimit = Repaired(ini, kSoftLimit, messages);
    if (AdaptSoftLimit(settings)) {
        messages.emplace_back(kAdaptedSoftLimitMessage);
    }
    settings.zlibEnable = ReadFlag(ini, kZlibEnable);
    settings.zlibLevel = Repaired(ini, kZlibLevel, messages);
    settings.zlibClientsOnly = ReadFlag(ini, kZlibClientsOnly);
    // Any value but 0 ticks the box: a hand-edited "LOWIDenable=2" reads as meant on, and the
    // next save writes it back as 1.
    settings.lowIdEnable = ReadFlag(ini, kLowIdEnable);
    settings.lowIdPercent = Repaired(ini, kLowIdPercent, messages);

    // A file without them keeps the processor-based proposal, which the page's buttons show.
    settings.cacheLine = ReadInteger(ini, kCacheLine, settings.cacheLine);
    settings.l1CacheSize = ReadInteger(ini, kL1CacheSize, settings.l1CacheSize);
    Repair(kL1CacheSize, settings.l1CacheSize, messages);
    settings.l1Choice = L1ChoiceOfSize(settings.l1CacheSize);

    settings.keywordSearch = ReadFlag(ini, kKeywordSearch);
    settings.writeLogFile = ReadFlag(ini, kLogFile);
    settings.clearLogFile = ReadFlag(ini, kClearLog);
    return messages;
}

AdvancedSettingsLoadResult LoadAdvancedSettings(SettingsStore& store, SettingsEditor& editor,
                                                AdvancedSettings& settings) {
    AdvancedSettingsLoadResult result;
    // A first run has no file yet: the keys' defaults, as for the basic settings.
    const IniFile& ini = store.ReadFor(editor);
    if (store.Unreadable()) {
        return result;
    }
    result.loaded = true;
    result.messages = ReadAdvancedSettings(ini, settings);
    return result;
}

void WriteAdvancedSettings(IniFile& ini, const AdvancedSettings& settings) {
    WriteInteger(ini, kMinVersion, settings.minVersion);
    WriteInteger(ini, kMaxVersion, settings.maxVersion);
    WriteInteger(ini, kMinEVersion, settings.minEVersion);
    WriteInteger(ini, kHardLimit, settings.hardLimit);
    WriteInteger(ini, kSoftLimit, settings.softLimit);
    WriteFlag(ini, kKeywordSearch, settings.keywordSearch);
    WriteFlag(ini, kLogFile, settings.writeLogFile);
    WriteFlag(ini, kZlibEnable, settings.zlibEnable);
    WriteInteger(ini, kZlibLevel, settings.zlibLevel);
    WriteFlag(ini, kZlibClientsOnly, settings.zlibClientsOnly);
    WriteInteger(ini, kCacheLine, settings.cacheLine);
    WriteInteger(ini, kL1CacheSize, settings.l1CacheSize);
    WriteFlag(ini, kLowIdEnable, settings.lowIdEnable);
    WriteInteger(ini, kLowIdPercent, settings.lowIdPercent);
    WriteFlag(ini, kClearLog, settings.clearLogFile);
}

AdvancedSettingsSaveResult SaveAdvancedSettings(SettingsStore& store,
                                                const AdvancedSettings& settings,
                                                AdvancedSettingsSaveState& state) {
    return store.Save(state, [&](IniFile& ini) { WriteAdvancedSettings(ini, settings); });
}

}  // namespace tolvar
