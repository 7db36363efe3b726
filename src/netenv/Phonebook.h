#pragma once

#include <string>
#include <vector>

namespace tolvar {

// Where the dial-up connections come from: NetworkManager's connections of the dial-up kinds,
// or pppd's peers where NetworkManager is not there; kNone when neither tool is.
enum class PhonebookSource { kNone, kNetworkManager, kPppPeers };

struct Phonebook {
    PhonebookSource source = PhonebookSource::kNone;
    std::vector<std::string> entries;  // in the order the source lists them
};

}  // namespace tolvar
