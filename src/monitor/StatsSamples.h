#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "monitor/ServerStats.h"
#include "monitor/StatsSample.h"

namespace tolvar {

// The statistics of this run, one sample per answer to "g", oldest first. It lives outside the
// page's widgets so that anything showing the statistics (the plot, a file, another front end)
// observes the same samples.
class StatsSamples {
  public:
    using Observer = std::function<void(const StatsSample&)>;

    // A week of the page's once-a-minute requests and then some; the oldest samples make room
    // so that a server left running for months does not grow the program without end.
    static constexpr std::size_t kDefaultMaxSamples = 20000;

    explicit StatsSamples(std::size_t maxSamples = kDefaultMaxSamples);

    // Takes the counts of `stats` as read at `time` and tells every observer, in the order
    // they were added.
    const StatsSample& Add(std::int64_t time, const ServerStats& stats);
    void Observe(Observer observer);

    const std::deque<StatsSample>& Samples() const { return samples_; }
    std::size_t Size() const { return samples_.size(); }
    bool Empty() const { return samples_.empty(); }

  private:
    std::size_t maxSamples_;
    std::deque<StatsSample> samples_;
    std::vector<Observer> observers_;
};

// The count a statistics field holds: its leading decimal number, or none for a text that does
// not start with a digit (an empty field, a word).
std::optional<std::int64_t> CountOf(std::string_view field);

}  // namespace tolvar
