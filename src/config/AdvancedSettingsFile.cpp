#include "config/AdvancedSettingsFile.h"

#include <cerrno>
#include <cstdio>

#include "config/AdvancedCacheChoice.h"
#include "config/BasicSettings.h"
#include "config/SaveFailureMessage.h"
#include "views/ReadNumber.h"

namespace tolvar {
namespace {

constexpr char kServer[] = "server";
constexpr char kControl[] = "Control";

// What eserver accepts of a number, compared as unsigned so that a negative value counts as
// too big, and what it is reset to on either side. A null message means no bound on that side.
struct Bounds {
    unsigned min;
    const char* tooSmall;
    int smallReset;
    unsigned max;
    const char* tooBig;
    int bigReset;
};

constexpr Bounds kMinVersion = {60, "MinVersion too small, reset to 60", 60,
                                99, "MinVersion too big, reset to 60",   60};
constexpr Bounds kMaxVersion = {60,   "MaxVersion too small, reset to 9999", 9999,
                                9999, "MaxVersion too big, reset to 9999",   9999};
constexpr Bounds kMinEVersion = {24, "minEVersion too small, reset to 24", 24,
                                 99, "minEVersion too big, reset to 99",   99};
constexpr Bounds kHardLimit = {200,  "hardLimit too small, reset to 200", 200,
                               5000, "hardLimit too big, reset to 5000",  5000};
constexpr Bounds kSoftLimit = {200,  "softLimit too small, reset to 200", 200,
                               5000, "softLimit too big, reset to 5000",  5000};
constexpr Bounds kZlibLevel = {0, nullptr, 0, 9, "zlib_complevel invalid, reset 9", 9};
// No lower bound: a share below 10 is left to the page's own range check.
constexpr Bounds kLowIdPercent = {0, nullptr, 0, 100, "LOWIDpercent invalid, reset 30", 30};

void Repair(int& value, const Bounds& bounds, std::vector<std::string>& messages) {
    const auto asUnsigned = static_cast<unsigned>(value);
    if (bounds.tooSmall != nullptr && asUnsigned < bounds.min) {
        messages.emplace_back(bounds.tooSmall);
        value = bounds.smallReset;
    } else if (asUnsigned > bounds.max) {
        messages.emplace_back(bounds.tooBig);
        value = bounds.bigReset;
    }
}

bool IsTrue(IniFile& ini, const char* section, const char* key, const char* defaultValue) {
    // eserver takes only this exact text as true.
    return ini.GetString(section, key, defaultValue) == "true";
}

const char* TrueFalse(bool on) {
    return on ? "true" : "false";
}

}  // namespace

std::string MinEVersionText(int version) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%02d", version);
    return text;
}

int ReadMinEVersion(const std::string& text) {
    return ReadInt(text.size() > 2 ? std::string_view(text).substr(2) : std::string_view());
}

std::vector<std::string> ReadAdvancedSettings(IniFile& ini, AdvancedSettings& settings) {
    std::vector<std::string> messages;
    settings.minVersion = ini.GetInt(kServer, "minVersion", "60");
    Repair(settings.minVersion, kMinVersion, messages);
    settings.maxVersion = ini.GetInt(kServer, "maxVersion", "9999");
    Repair(settings.maxVersion, kMaxVersion, messages);
    settings.minEVersion = ReadMinEVersion(ini.GetString(kServer, "minEVersion", "0x24"));
    Repair(settings.minEVersion, kMinEVersion, messages);
    settings.hardLimit = ini.GetInt(kServer, "hardLimit", "1001");
    Repair(settings.hardLimit, kHardLimit, messages);
    settings.softLimit = ini.GetInt(kServer, "softLimit", "1000");
    Repair(settings.softLimit, kSoftLimit, messages);
    if (AdaptSoftLimit(settings)) {
        messages.emplace_back(kAdaptedSoftLimitMessage);
    }
    settings.zlibEnable = IsTrue(ini, kServer, "zlib_enable", "true");
    settings.zlibLevel = ini.GetInt(kServer, "zlib_complevel", "9");
    Repair(settings.zlibLevel, kZlibLevel, messages);
    settings.zlibClientsOnly = IsTrue(ini, kServer, "only_zlib_clients", "false");
    // Any value but 0 ticks the box: a hand-edited "LOWIDenable=2" reads as meant on, and the
    // next save writes it back as 1.
    settings.lowIdEnable = ini.GetInt(kServer, "LOWIDenable", "0") != 0;
    settings.lowIdPercent = ini.GetInt(kServer, "LOWIDpercent", "30");
    Repair(settings.lowIdPercent, kLowIdPercent, messages);

    // Not checked: eserver sizes its tables with whatever line it is given. A file without it
    // keeps the processor-based proposal, which the page's buttons show.
    settings.cacheLine = ini.GetInt(kServer, "dcache_line", std::to_string(settings.cacheLine));
    const int l1 = ini.GetInt(kServer, "L1_cache_size", std::to_string(settings.l1CacheSize));
    settings.l1Choice = L1ChoiceOfSize(l1);
    if (settings.l1Choice < 0) {
        settings.l1Choice = L1ChoiceOfSize(32);
        settings.l1CacheSize = 32;
    } else {
        settings.l1CacheSize = l1;
    }

    settings.keywordSearch = ini.GetString(kServer, "type", "key") == "key";
    settings.writeLogFile = IsTrue(ini, kServer, "logFile", "false");
    settings.clearLogFile = IsTrue(ini, kControl, "clear", "false");
    return messages;
}

AdvancedSettingsLoadResult LoadAdvancedSettings(const std::string& path,
                                                AdvancedSettings& settings) {
    AdvancedSettingsLoadResult result;
    IniFile ini(path);
    // A first run has no file yet: the keys' defaults, as for the basic settings.
    if (!ini.Load() && ini.Unreadable()) {
        return result;
    }
    result.loaded = true;
    result.messages = ReadAdvancedSettings(ini, settings);
    return result;
}

void WriteAdvancedSettings(IniFile& ini, const AdvancedSettings& settings) {
    ini.SetInt(kServer, "minVersion", settings.minVersion);
    ini.SetInt(kServer, "maxVersion", settings.maxVersion);
    ini.SetString(kServer, "minEVersion", MinEVersionText(settings.minEVersion));
    ini.SetInt(kServer, "hardLimit", settings.hardLimit);
    ini.SetInt(kServer, "softLimit", settings.softLimit);
    ini.SetString(kServer, "type", settings.keywordSearch ? "key" : "substring");
    ini.SetString(kServer, "logFile", TrueFalse(settings.writeLogFile));
    ini.SetString(kServer, "zlib_enable", TrueFalse(settings.zlibEnable));
    ini.SetInt(kServer, "zlib_complevel", settings.zlibLevel);
    ini.SetString(kServer, "only_zlib_clients", TrueFalse(settings.zlibClientsOnly));
    ini.SetInt(kServer, "dcache_line", settings.cacheLine);
    ini.SetInt(kServer, "L1_cache_size", settings.l1CacheSize);
    ini.SetInt(kServer, "LOWIDenable", settings.lowIdEnable ? 1 : 0);
    ini.SetInt(kServer, "LOWIDpercent", settings.lowIdPercent);
    ini.SetString(kControl, "clear", TrueFalse(settings.clearLogFile));
}

AdvancedSettingsSaveResult SaveAdvancedSettings(const std::string& path,
                                                const AdvancedSettings& settings,
                                                AdvancedSettingsSaveState& state) {
    return SaveSettingsFile(path, state,
                            [&](IniFile& ini) { WriteAdvancedSettings(ini, settings); });
}

}  // namespace tolvar
