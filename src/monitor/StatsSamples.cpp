#include "monitor/StatsSamples.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/ReadNumber.h"

namespace tolvar {

std::optional<std::int64_t> CountOf(std::string_view field) {
    const auto first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos || field[first] < '0' || field[first] > '9') {
        return std::nullopt;
    }
    return ReadNumber(field);
}

StatsSamples::StatsSamples(std::size_t maxSamples)
    : maxSamples_(std::max<std::size_t>(1, maxSamples)) {}

const StatsSample& StatsSamples::Add(std::int64_t time, const ServerStats& stats) {
    if (samples_.size() == maxSamples_) {
        samples_.pop_front();
    }
    samples_.push_back(StatsSample{time, CountOf(stats.connectedClients), CountOf(stats.servers),
                                   CountOf(stats.filesShared)});
    for (const Observer& observer : observers_) {
        observer(samples_.back());
    }
    return samples_.back();
}

void StatsSamples::Observe(Observer observer) {
    observers_.push_back(std::move(observer));
}

}  // namespace tolvar
