#pragma once

#include <cstdint>
#include <optional>

namespace tolvar {

// One reading of the statistics: when the answer to "g" came (seconds since the epoch) and the
// three counts it gave. A count the answer left unset or not a number has no value, so that a
// gap is not drawn or written as a fall to zero.
struct StatsSample {
    std::int64_t time = 0;
    std::optional<std::int64_t> clients;
    std::optional<std::int64_t> servers;
    std::optional<std::int64_t> files;

    bool operator==(const StatsSample&) const = default;
};

}  // namespace tolvar
