#include "RequestHead.h"

#include <cstdlib>

namespace httpsim {

bool RequestHead::Parse(const std::string& head) {
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const std::size_t firstBlank = line.find(' ');
    const std::size_t secondBlank =
        firstBlank == std::string::npos ? std::string::npos : line.find(' ', firstBlank + 1);
    if (secondBlank == std::string::npos || line.compare(secondBlank + 1, 5, "HTTP/") != 0) {
        return false;
    }
    method_ = line.substr(0, firstBlank);
    const std::string target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    const std::size_t mark = target.find('?');
    path_ = target.substr(0, mark);
    query_.clear();
    if (mark == std::string::npos) {
        return true;
    }
    std::size_t at = mark + 1;
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos) {
            end = target.size();
        }
        const std::string pair = target.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (!pair.empty()) {
            query_[pair.substr(0, equals)] =
                equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        }
        at = end + 1;
    }
    return true;
}

long RequestHead::Number(const std::string& key, long fallback) const {
    const auto found = query_.find(key);
    if (found == query_.end() || found->second.empty()) {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return *end == '\0' ? value : fallback;
}

std::string RequestHead::QueryWithout(const std::string& key) const {
    std::string query;
    for (const auto& [name, value] : query_) {
        if (name == key) {
            continue;
        }
        query += (query.empty() ? "" : "&") + name + "=" + value;
    }
    return query;
}

}  // namespace httpsim
