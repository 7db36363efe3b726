#include "service/ServiceSettings.h"

#include <vector>

#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"

namespace tolvar {

ServiceSettings ReadServiceSettings(const IniFile& ini) {
    ServiceSettings settings;
    settings.statsSeconds = ReadInteger(ini, setting::kStatsSeconds);
    std::vector<std::string> silent;
    Repair(setting::kStatsSeconds, settings.statsSeconds, silent);
    settings.stayConnected = ReadFlag(ini, setting::kStayConnected);
    settings.consoleLines = ReadInteger(ini, setting::kConsoleLines);
    Repair(setting::kConsoleLines, settings.consoleLines, silent);
    return settings;
}

std::string DescribeServiceChanges(const ServiceSettings& before, const ServiceSettings& after) {
    std::string text;
    const auto add = [&text](const char* key, const std::string& from, const std::string& to) {
        if (from != to) {
            text += (text.empty() ? "" : ", ") + std::string(key) + " " + from + " -> " + to;
        }
    };
    add(setting::kStatsSeconds.key, std::to_string(before.statsSeconds),
        std::to_string(after.statsSeconds));
    add(setting::kStayConnected.key, before.stayConnected ? "1" : "0",
        after.stayConnected ? "1" : "0");
    add(setting::kConsoleLines.key, std::to_string(before.consoleLines),
        std::to_string(after.consoleLines));
    return text;
}

}  // namespace tolvar
