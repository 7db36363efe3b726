#pragma once

#include <string>

namespace tolvar {

// One row of the known-servers list: texts exactly as cut from the "vs" answer.
struct KnownServerRow {
    std::string num;
    std::string name;
    std::string ip;
    std::string port;
    std::string users;
    std::string files;

    bool operator==(const KnownServerRow&) const = default;
};

}  // namespace tolvar
