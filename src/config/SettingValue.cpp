#include "config/SettingValue.h"

#include <climits>
#include <cstdio>

#include "text/ReadNumber.h"

namespace tolvar {
namespace {

std::string DefaultText(const Setting& setting) {
    return setting.defaultText != nullptr ? std::string(setting.defaultText) : std::string();
}

// Decimal digits alone, saturated at the int range; anything else reads as the default.
int ReadDigits(const std::string& text, const Setting& setting) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return setting.DefaultInt();
    }
    long long value = 0;
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

int FromText(const std::string& text, const Setting& setting) {
    switch (setting.form) {
        case SettingForm::kVersion:
            return ReadVersionText(text);
        case SettingForm::kDigits:
            return ReadDigits(text, setting);
        default:
            return ReadInt(text);
    }
}

}  // namespace

std::string ReadText(const IniFile& ini, const Setting& setting) {
    const std::string* stored = ini.Find(setting.section, setting.key);
    if (stored == nullptr || (setting.emptyMeansDefault && stored->empty())) {
        return DefaultText(setting);
    }
    return *stored;
}

int ReadInteger(const IniFile& ini, const Setting& setting) {
    return FromText(ReadText(ini, setting), setting);
}

int ReadInteger(const IniFile& ini, const Setting& setting, int fallback) {
    const std::string* stored = ini.Find(setting.section, setting.key);
    return FromText(stored != nullptr ? *stored : std::to_string(fallback), setting);
}

bool ReadFlag(const IniFile& ini, const Setting& setting) {
    if (setting.form == SettingForm::kZeroOne) {
        return ReadInteger(ini, setting) != 0;
    }
    return setting.onText != nullptr && ReadText(ini, setting) == setting.onText;
}

std::string ReadLines(const IniFile& ini, const Setting& setting) {
    std::string lines;
    for (int n = 0;; ++n) {
        const std::string* line = ini.Find(setting.section, LineKey(setting, n));
        if (line == nullptr) {
            return lines;
        }
        lines += *line;
        lines += "\r\n";
    }
}

std::string LineKey(const Setting& setting, int n) {
    return std::string(setting.key) + "[" + std::to_string(n) + "]";
}

bool WriteText(IniFile& ini, const Setting& setting, const std::string& value) {
    return ini.SetString(setting.section, setting.key, value);
}

bool WriteInteger(IniFile& ini, const Setting& setting, int value) {
    if (setting.form == SettingForm::kVersion) {
        return ini.SetString(setting.section, setting.key, VersionText(value));
    }
    return ini.SetInt(setting.section, setting.key, value);
}

bool WriteFlag(IniFile& ini, const Setting& setting, bool on) {
    if (setting.form == SettingForm::kZeroOne) {
        return ini.SetInt(setting.section, setting.key, on ? 1 : 0);
    }
    return ini.SetString(setting.section, setting.key, on ? setting.onText : setting.offText);
}

bool WriteFixed(IniFile& ini, const Setting& setting) {
    return ini.SetString(setting.section, setting.key, DefaultText(setting));
}

void RemoveSetting(IniFile& ini, const Setting& setting) {
    ini.RemoveKey(setting.section, setting.key);
}

bool Below(const Setting& setting, int value) {
    const SettingRange& range = setting.range;
    if (!range.bounded) {
        return false;
    }
    return range.asUnsigned ? static_cast<unsigned>(value) < static_cast<unsigned>(range.min)
                            : value < range.min;
}

bool Above(const Setting& setting, int value) {
    const SettingRange& range = setting.range;
    if (!range.bounded) {
        return false;
    }
    return range.asUnsigned ? static_cast<unsigned>(value) > static_cast<unsigned>(range.max)
                            : value > range.max;
}

int ChoiceIndex(const Setting& setting, int value) {
    for (std::size_t i = 0; i < setting.choiceCount; ++i) {
        if (setting.choices[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Repair(const Setting& setting, int& value, std::vector<std::string>& messages) {
    for (const SettingRepair& repair : setting.repairs) {
        bool applies = false;
        switch (repair.when) {
            case RepairWhen::kBelow:
                applies = Below(setting, value);
                break;
            case RepairWhen::kAbove:
                applies = Above(setting, value);
                break;
            case RepairWhen::kNotListed:
                applies = ChoiceIndex(setting, value) < 0;
                break;
            case RepairWhen::kAboveSetting:
            case RepairWhen::kNever:
                break;
        }
        if (!applies) {
            continue;
        }
        if (repair.message != nullptr) {
            messages.emplace_back(repair.message);
        }
        value = repair.toDefault ? setting.DefaultInt() : repair.reset;
        return;
    }
}

std::string VersionText(int version) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%02d", version);
    return text;
}

int ReadVersionText(const std::string& text) {
    return ReadInt(text.size() > 2 ? std::string_view(text).substr(2) : std::string_view());
}

std::string Assignment(const Setting& setting, int value) {
    return std::string(setting.key) + "=" + std::to_string(value) + setting.live.end;
}

std::string Assignment(const Setting& setting, bool on) {
    return std::string(setting.key) + (on ? "=true" : "=false") + setting.live.end;
}

}  // namespace tolvar
