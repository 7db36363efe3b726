#pragma once

#include <string>
#include <vector>

namespace tolvar {

// One row of the known-servers list: texts exactly as cut from the "vs" answer.
struct KnownServerRow {
    std::string num;
    std::string name;
    std::string ip;
    std::string port;
    std::string users;
    std::string files;

    // The cells in list column order: Num, Name, IP, Port, Users, Files.
    std::vector<std::string> Cells() const { return {num, name, ip, port, users, files}; }

    bool operator==(const KnownServerRow&) const = default;
};

}  // namespace tolvar
