#include "AnswerReaders.h"

#include <algorithm>

namespace tolvar::test {

namespace {

// Takes the text before the next line feed out of `text`; false when no line feed is left (a
// last line without one is never read).
bool NextLine(std::string& text, std::string& line) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string::npos) {
        return false;
    }
    line = text.substr(0, feed);
    text.erase(0, feed + 1);
    return true;
}

std::string Remove(std::string text, const std::string& characters) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [&](char c) { return characters.find(c) != std::string::npos; }),
               text.end());
    return text;
}

std::string DropTwo(const std::string& word) {
    return word.size() > 2 ? word.substr(2) : "";
}

}  // namespace

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t blank = std::min(line.find(' ', start), line.size());
        if (blank > start) {
            words.push_back(line.substr(start, blank - start));
        }
        start = blank + 1;
    }
    return words;
}

KnownServers ReadKnownServers(std::string answer) {
    KnownServers result;
    const std::size_t bracket = answer.find('[');
    if (bracket != std::string::npos) {
        answer.erase(0, bracket);
    }
    const std::size_t feed = answer.find('\n');
    if (feed != std::string::npos) {
        answer.erase(0, feed + 1);
    }
    std::string line;
    while (NextLine(answer, line)) {
        line = Remove(line, "[]()");
        const std::vector<std::string> w = Words(line);
        if (line.find("working servers") != std::string::npos) {
            auto at = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
            result.totalUsers = at(2);
            result.totalFiles = at(4);
            result.workingServers = at(6);
        } else if (w.size() >= 8) {
            KnownServerRow row;
            row.num = w[0];
            const std::size_t colon = w[1].find(':');
            row.ip = colon == std::string::npos ? w[1] : w[1].substr(0, colon);
            row.port = colon == std::string::npos ? w[1] : w[1].substr(colon + 1);
            if (w.size() >= 9) {
                row.name = w[7].size() > 3 ? w[7] : row.ip;
            }
            row.users = w[2];
            row.files = w[3];
            result.rows.push_back(row);
        }
    }
    return result;
}

std::vector<ClientRow> ReadClients(std::string answer) {
    std::vector<ClientRow> rows;
    std::string line;
    while (NextLine(answer, line)) {
        line = Remove(line, "[()");
        std::replace(line.begin(), line.end(), ']', ' ');
        std::replace(line.begin(), line.end(), '|', ' ');
        const std::vector<std::string> w = Words(line);
        if (w.size() < 17 || w[0] == "num") {
            continue;
        }
        ClientRow row;
        row.num = w[0];
        row.low = w[1].find('*') != std::string::npos ? "yes" : "no";
        row.id = Remove(w[1], "*");
        row.name = w[16];
        row.version = DropTwo(w[3]);
        row.share = DropTwo(w[6]);
        row.searches = DropTwo(w[13]);
        row.flags = DropTwo(w[15]);
        row.kind = w[4];
        row.zlib = w[5];
        rows.push_back(row);
    }
    return rows;
}

ServerStats ReadStats(std::string answer) {
    ServerStats stats;
    std::string line;
    while (NextLine(answer, line)) {
        line = Remove(line, "()");
        const std::vector<std::string> w = Words(line);
        auto at = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
        if (line.find("zlib") != std::string::npos && w.size() >= 8) {
            stats.clients = w[0];
            stats.zlibClients = w[2];
            stats.eMuleClients = w[4];
            stats.mlTolvarClients = w[6];
        }
        if (line.find("keyw") != std::string::npos) {
            stats.files = at(0);
        }
        if (line.find("wservers") != std::string::npos) {
            stats.workingServers = at(0);
            stats.servers = at(3);
        }
    }
    return stats;
}

}  // namespace tolvar::test
