#pragma once

#include <string>

namespace tolvar {

// The network totals of the "vs" answer's totals line. They outlive one answer: the page keeps
// them until a totals line replaces them.
struct ServerTotals {
    std::string totalUsers;
    std::string files;
    std::string workingServers;

    bool operator==(const ServerTotals&) const = default;
};

}  // namespace tolvar
