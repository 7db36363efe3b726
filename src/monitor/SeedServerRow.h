#pragma once

#include <string>

namespace tolvar {

// One entry of the downloaded server list, as the seed-server dialog shows it.
struct SeedServerRow {
    std::string address;
    std::string port;
    std::string name;
    std::string description;

    bool operator==(const SeedServerRow&) const = default;
};

}  // namespace tolvar
