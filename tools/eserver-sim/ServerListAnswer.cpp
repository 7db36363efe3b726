#include "ServerListAnswer.h"

#include <cstdio>

#include "AddressRange.h"

namespace esim {

std::string ServerListAnswer(const SimNetwork& network, bool workingOnly) {
    const NetworkTotals& totals = network.Totals();
    const std::size_t known = network.Servers().size();
    std::string answer;
    answer.reserve(96 * (known + 2));
    if (workingOnly) {
        answer += "[server list] " + std::to_string(totals.workingServers) + " answering of " +
                  std::to_string(known) + " known\n";
    } else {
        answer += "[server list] " + std::to_string(known) + " known, " +
                  std::to_string(totals.workingServers) + " answering\n";
    }
    char line[256];
    for (const SimServer& server : network.Servers()) {
        if (workingOnly && !server.working) {
            continue;
        }
        const std::string endpoint =
            FormatAddress(server.address) + ":" + std::to_string(server.port);
        const std::string ping =
            server.working ? "ping:" + std::to_string(server.pingMs) + "ms" : std::string("ping:-");
        std::snprintf(line, sizeof line, "[%3d] %-21s %5d %7d %-9s fails:%d %-4s ", server.number,
                      endpoint.c_str(), server.users, server.files, ping.c_str(), server.fails,
                      server.working ? "up" : "down");
        answer += line;
        answer += server.name;
        answer += '\n';
    }
    answer += "total users " + std::to_string(totals.users) + " files " +
              std::to_string(totals.serverFiles) + " on " + std::to_string(totals.workingServers) +
              " working servers\n";
    return answer;
}

}  // namespace esim
