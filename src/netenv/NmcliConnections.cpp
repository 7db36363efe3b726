#include "netenv/NmcliConnections.h"

#include <algorithm>
#include <array>

namespace tolvar {
namespace {

constexpr std::array<std::string_view, 4> kDialupTypes = {"gsm", "cdma", "pppoe", "bluetooth"};

}  // namespace

bool SplitNmcliLine(std::string_view line, std::vector<std::string>& fields) {
    std::vector<std::string> split(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            if (++i == line.size()) {
                return false;
            }
            split.back() += line[i];
        } else if (line[i] == ':') {
            split.emplace_back();
        } else {
            split.back() += line[i];
        }
    }
    fields = std::move(split);
    return true;
}

std::vector<std::string> ParseNmcliConnections(std::string_view output) {
    std::vector<std::string> names;
    std::vector<std::string> fields;
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!SplitNmcliLine(line, fields) || fields.size() != 2 || fields[0].empty()) {
            continue;
        }
        const bool dialup =
            std::find(kDialupTypes.begin(), kDialupTypes.end(), fields[1]) != kDialupTypes.end();
        if (dialup && std::find(names.begin(), names.end(), fields[0]) == names.end()) {
            names.push_back(fields[0]);
        }
    }
    return names;
}

}  // namespace tolvar
