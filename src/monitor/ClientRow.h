#pragma once

#include <string>

namespace tolvar {

// One row of the connected-clients list: texts as cut from the "vc" answer.
struct ClientRow {
    std::string num;
    std::string id;
    std::string name;
    std::string version;
    std::string low;  // "yes" for a client with a low ID, else "no"
    std::string share;
    std::string searches;
    std::string flags;

    bool operator==(const ClientRow&) const = default;
};

}  // namespace tolvar
