#include "monitor/StatsCsv.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace tolvar {
namespace {

std::string UtcText(std::int64_t time) {
    const auto seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr) {
        return std::to_string(time);
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string Field(const std::optional<std::int64_t>& count) {
    return count ? std::to_string(*count) : std::string();
}

}  // namespace

std::string StatsCsvHeader() {
    return "time,connected clients,servers,files shared\n";
}

std::string StatsCsvLine(const StatsSample& sample) {
    return UtcText(sample.time) + "," + Field(sample.clients) + "," + Field(sample.servers) + "," +
           Field(sample.files) + "\n";
}

}  // namespace tolvar
