#include "netenv/LocalAddressList.h"

#include <net/if.h>

#include "netenv/AddressText.h"

namespace tolvar {

std::vector<std::string> LocalAddresses(const std::vector<InterfaceEntry>& entries) {
    std::vector<std::string> addresses;
    for (const InterfaceEntry& entry : entries) {
        const bool up = (entry.flags & IFF_UP) != 0;
        const bool loopbackInterface = (entry.flags & IFF_LOOPBACK) != 0;
        // A 127.x address on an ordinary interface is as unreachable from outside as lo itself.
        const bool loopbackAddress = entry.address[0] == 127;
        if (entry.family == AF_INET && up && !loopbackInterface && !loopbackAddress) {
            addresses.push_back(AddressText(entry.address));
        }
    }
    return addresses;
}

bool LocalAddressList::Fill() {
    std::vector<InterfaceEntry> entries;
    if (!ReadInterfaceEntries(entries)) {
        return false;
    }
    FillFrom(entries);
    return true;
}

void LocalAddressList::FillFrom(const std::vector<InterfaceEntry>& entries) {
    addresses_ = LocalAddresses(entries);
}

}  // namespace tolvar
