#include "StatsAnswer.h"

#include <cstdio>

namespace esim {

namespace {

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string StatsAnswer(const SimNetwork& network, const LiveSettings& settings,
                        std::int64_t uptimeSeconds) {
    const NetworkTotals& totals = network.Totals();
    std::string answer = "server statistics\n";
    answer += std::to_string(network.Clients().size()) +
              " clients: " + std::to_string(totals.zlibClients) + " zlib, " +
              std::to_string(totals.eMuleClients) + " eMule, " +
              std::to_string(totals.mlTolvarClients) + " mlTolvar\n";
    answer += std::to_string(totals.sharedFiles) + " files shared, " +
              std::to_string(totals.keywords) + " keywords\n";
    answer += std::to_string(totals.workingServers) + " wservers of " +
              std::to_string(network.Servers().size()) + " servers known\n";
    char line[160];
    std::snprintf(line, sizeof line, "uptime %lld s (%lldd %02lldh %02lldm)\n",
                  static_cast<long long>(uptimeSeconds),
                  static_cast<long long>(uptimeSeconds / 86400),
                  static_cast<long long>(uptimeSeconds % 86400 / 3600),
                  static_cast<long long>(uptimeSeconds % 3600 / 60));
    answer += line;
    std::snprintf(line, sizeof line, "limits: maxClients %d, hardLimit %d, softLimit %d\n",
                  settings.maxClients, settings.hardLimit, settings.softLimit);
    answer += line;
    std::snprintf(line, sizeof line, "lowid: enabled %s, percent %d\n",
                  TrueFalse(settings.lowIdEnable), settings.lowIdPercent);
    answer += line;
    std::snprintf(line, sizeof line, "compression: enabled %s, clients only %s, level %d\n",
                  TrueFalse(settings.zlibEnable), TrueFalse(settings.onlyZlibClients),
                  settings.zlibLevel);
    answer += line;
    return answer;
}

}  // namespace esim
