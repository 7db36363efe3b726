#include "ClientListAnswer.h"

#include <cstdio>

namespace esim {

namespace {

const char* KindName(ClientKind kind) {
    switch (kind) {
        case ClientKind::kEMule:
            return "eMule";
        case ClientKind::kMlTolvar:
            return "mlTolvar";
        case ClientKind::kEDonkey:
            break;
    }
    return "eDonkey";
}

// One letter per property, never empty: kind (e, m, d), then z for compression, l for low ID.
std::string Flags(const SimClient& client) {
    std::string flags = client.kind == ClientKind::kEMule      ? "e"
                        : client.kind == ClientKind::kMlTolvar ? "m"
                                                               : "d";
    if (client.zlib) {
        flags += 'z';
    }
    if (client.lowId) {
        flags += 'l';
    }
    return flags;
}

// A counter with its unit glued on, so padding goes after the unit, not inside the word.
std::string Tagged(const char* prefix, int value, const char* unit) {
    return prefix + std::to_string(value) + unit;
}

}  // namespace

std::string ClientListAnswer(const SimNetwork& network, std::optional<std::int64_t> limit,
                             const std::optional<AddressRange>& range) {
    std::string answer =
        "num     id                port  ver  kind     zlib share time     reqs offr in      "
        "out      list srch udp    flags | name\n";
    std::int64_t listed = 0;
    char line[320];
    for (const SimClient& client : network.Clients()) {
        if (limit && listed >= *limit) {
            break;
        }
        if (range && !range->Contains(client.address)) {
            continue;
        }
        const std::string id = FormatAddress(client.address) + (client.lowId ? "*" : "");
        std::snprintf(
            line, sizeof line,
            "[%5d] %-17s %5d v:%02d %-8s z:%d  f:%-4d %-8s r:%-3d a:%-3d %-7s %-8s l:%-2d "
            "s:%-3d u:%-5d F:%-4s| ",
            client.number, id.c_str(), client.port, client.version, KindName(client.kind),
            client.zlib ? 1 : 0, client.files, Tagged("t:", client.connectedSeconds, "s").c_str(),
            client.sourceRequests, client.offers, Tagged("i:", client.kbIn, "k").c_str(),
            Tagged("o:", client.kbOut, "k").c_str(), client.listRequests, client.searches,
            client.udpPort, Flags(client).c_str());
        answer += line;
        answer += client.name;
        answer += '\n';
        ++listed;
    }
    answer += std::to_string(listed) + " clients listed, " +
              std::to_string(network.Clients().size()) + " connected\n";
    return answer;
}

}  // namespace esim
