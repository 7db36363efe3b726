#include "netenv/DialPlan.h"

#include <algorithm>

namespace tolvar {
namespace {

constexpr std::size_t kMostToolText = 400;

// The tool's text on one line, without the blanks around it and cut to a message's length.
std::string ToolText(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const bool breakOrTab = c == '\n' || c == '\r' || c == '\t';
        if (breakOrTab) {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    const std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::string();
    }
    line = line.substr(begin, line.find_last_not_of(' ') - begin + 1);
    if (line.size() > kMostToolText) {
        line.resize(kMostToolText);
        line += "...";
    }
    return line;
}

}  // namespace

bool IsDialEntry(const std::string& entry) {
    return !entry.empty() && entry != kNoAutomaticRedial;
}

DialPlan PlanDial(const std::string& entry, const Phonebook& phonebook, const DialTools& tools) {
    const bool badName = entry.empty() || entry.size() > kMostEntryLength ||
                         entry.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
    if (badName) {
        return {{}, kBadParameterMessage};
    }
    if (phonebook.source == PhonebookSource::kNetworkManager && !tools.nmcli.empty()) {
        return {{tools.nmcli, "connection", "up", "id", entry}, std::string()};
    }
    if (phonebook.source == PhonebookSource::kPppPeers && !tools.pppd.empty()) {
        const auto& peers = phonebook.entries;
        if (std::find(peers.begin(), peers.end(), entry) == peers.end()) {
            return {{}, kBadParameterMessage};
        }
        return {{tools.pppd, "call", entry}, std::string()};
    }
    return {{}, kNoDialToolMessage};
}

std::string DialFailureMessage(const DialResult& result) {
    if (!result.started) {
        const std::string why = ToolText(result.startError);
        return why.empty() ? kUndefinedDialMessage : kDialErrorPrefix + why;
    }
    if (result.timedOut) {
        return kDialErrorPrefix + std::string("no answer within ") +
               std::to_string(result.timeoutSeconds) + " seconds";
    }
    if (!result.crashed && result.exitCode == 0) {
        return std::string();
    }
    const std::string why = ToolText(result.errorText);
    return why.empty() ? kUndefinedDialMessage : kDialErrorPrefix + why;
}

}  // namespace tolvar
