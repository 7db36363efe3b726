#include "monitor/ParseGAnswer.h"

#include <string>
#include <vector>

#include "monitor/AnswerTokens.h"

namespace tolvar {

namespace {

constexpr std::size_t kClientsLineTokens = 8;

bool Contains(const std::string& line, std::string_view word) {
    return line.find(word) != std::string::npos;
}

}  // namespace

ServerStats ParseGAnswer(std::string_view answer, ServerStats stats) {
    // Square brackets stay: no field of this answer is bracketed.
    AnswerTokens lines(answer, "()", "");
    while (lines.Next()) {
        const std::string& cleaned = lines.Line();
        const std::vector<std::string>& tokens = lines.Tokens();
        // The three tests are independent, so one line may feed several groups. A line holding
        // a keyword holds at least one token, so token 0 always exists below.
        if (Contains(cleaned, "zlib") && tokens.size() >= kClientsLineTokens) {
            stats.connectedClients = tokens[0];
            stats.zlibClients = tokens[2];
            stats.eMuleClients = tokens[4];
            stats.mlTolvarClients = tokens[6];
        }
        if (Contains(cleaned, "keyw")) {
            stats.filesShared = tokens[0];
        }
        if (Contains(cleaned, "wservers")) {
            stats.workingServers = tokens[0];
            if (tokens.size() > 3) {
                stats.servers = tokens[3];
            }
        }
    }
    return stats;
}

}  // namespace tolvar
