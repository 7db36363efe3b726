#include "LiveSettings.h"

#include <limits>
#include <optional>

#include "TextValues.h"

namespace esim {

namespace {

// The file stores these flags as "true"/"false"; LOWIDenable is stored as 0 or 1.
bool FileFlag(const IniReader& ini, const char* key, const char* fallback) {
    return ini.Get("server", key, fallback) == "true";
}

std::optional<int> AssignedInt(const std::string& value) {
    std::optional<std::int64_t> number = ParseSigned(value);
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

}  // namespace

LiveSettings LiveSettings::FromIni(const IniReader& ini) {
    LiveSettings settings;
    settings.maxClients = LeadingInt(ini.Get("server", "maxClients", "200"));
    settings.lowIdEnable = LeadingInt(ini.Get("server", "LOWIDenable", "0")) != 0;
    settings.lowIdPercent = LeadingInt(ini.Get("server", "LOWIDpercent", "30"));
    settings.hardLimit = LeadingInt(ini.Get("server", "hardLimit", "1001"));
    settings.softLimit = LeadingInt(ini.Get("server", "softLimit", "1000"));
    settings.zlibEnable = FileFlag(ini, "zlib_enable", "true");
    settings.onlyZlibClients = FileFlag(ini, "only_zlib_clients", "false");
    settings.zlibLevel = LeadingInt(ini.Get("server", "zlib_complevel", "9"));
    return settings;
}

AssignmentResult ApplyAssignment(LiveSettings& settings, const std::string& line,
                                 std::string& reply) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return AssignmentResult::kNotAssignment;
    }
    const std::string key(Trim(std::string_view(line).substr(0, equals)));
    const std::string value(Trim(std::string_view(line).substr(equals + 1)));

    struct IntSetting {
        const char* name;
        int LiveSettings::*member;
    };
    struct FlagSetting {
        const char* name;
        bool LiveSettings::*member;
    };
    const IntSetting intSettings[] = {
        {"maxClients", &LiveSettings::maxClients},    {"LOWIDpercent", &LiveSettings::lowIdPercent},
        {"hardLimit", &LiveSettings::hardLimit},      {"softLimit", &LiveSettings::softLimit},
        {"zlib_complevel", &LiveSettings::zlibLevel},
    };
    const FlagSetting flagSettings[] = {
        {"LOWIDenable", &LiveSettings::lowIdEnable},
        {"zlib_enable", &LiveSettings::zlibEnable},
        {"only_zlib_clients", &LiveSettings::onlyZlibClients},
    };

    for (const IntSetting& setting : intSettings) {
        if (EqualsIgnoreCase(key, setting.name)) {
            std::optional<int> number = AssignedInt(value);
            if (!number) {
                reply = std::string("invalid value for ") + setting.name + ": " + value;
                return AssignmentResult::kBadValue;
            }
            settings.*setting.member = *number;
            reply = std::string("set ") + setting.name + "=" + std::to_string(*number);
            return AssignmentResult::kApplied;
        }
    }
    for (const FlagSetting& setting : flagSettings) {
        if (EqualsIgnoreCase(key, setting.name)) {
            std::optional<bool> flag = ParseFlag(value);
            if (!flag || value.empty()) {
                reply = std::string("invalid value for ") + setting.name + ": " + value;
                return AssignmentResult::kBadValue;
            }
            settings.*setting.member = *flag;
            reply = std::string("set ") + setting.name + "=" + (*flag ? "true" : "false");
            return AssignmentResult::kApplied;
        }
    }
    return AssignmentResult::kNotAssignment;
}

}  // namespace esim
