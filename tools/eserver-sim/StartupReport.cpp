#include "StartupReport.h"

#include <optional>

namespace esim {

namespace {

struct ReportedKey {
    const char* key;
    const char* fallback;
};

// In the order an operator reads them: identity, network, welcome, then the tuning keys.
constexpr ReportedKey kBasicKeys[] = {
    {"name", "Your server"}, {"desc", "a server"}, {"port", "4661"},     {"maxClients", "200"},
    {"thisIP", ""},          {"seedIP", ""},       {"seedPort", "4661"}, {"public", "true"},
};

constexpr ReportedKey kAdvancedKeys[] = {
    {"minVersion", "60"},           {"maxVersion", "9999"},  {"minEVersion", "0x24"},
    {"hardLimit", "1001"},          {"softLimit", "1000"},   {"type", "key"},
    {"logFile", "false"},           {"zlib_enable", "true"}, {"zlib_complevel", "9"},
    {"only_zlib_clients", "false"}, {"dcache_line", "32"},   {"L1_cache_size", "32"},
    {"LOWIDenable", "0"},           {"LOWIDpercent", "30"},
};

std::string KeyLine(const IniReader& ini, const ReportedKey& reported) {
    std::optional<std::string> value = ini.Find("server", reported.key);
    if (value) {
        return std::string("config: ") + reported.key + "=" + *value;
    }
    return std::string("config: ") + reported.key + "=" + reported.fallback + " (default)";
}

}  // namespace

std::vector<std::string> StartupReport(const IniReader& ini, bool fileFound) {
    std::vector<std::string> lines;
    lines.push_back(std::string("config: ini=") + (fileFound ? "found" : "missing"));
    for (const ReportedKey& reported : kBasicKeys) {
        lines.push_back(KeyLine(ini, reported));
    }
    int count = 0;
    for (;; ++count) {
        std::optional<std::string> line =
            ini.Find("server", "welcome[" + std::to_string(count) + "]");
        if (!line) {
            break;
        }
        lines.push_back("config: welcome." + std::to_string(count) + "=" + *line);
    }
    lines.push_back("config: welcomeLines=" + std::to_string(count));
    for (const ReportedKey& reported : kAdvancedKeys) {
        lines.push_back(KeyLine(ini, reported));
    }
    return lines;
}

}  // namespace esim
