#include "netenv/InterfaceEntry.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>

namespace tolvar {

bool ReadInterfaceEntries(std::vector<InterfaceEntry>& entries) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    std::vector<InterfaceEntry> read;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        InterfaceEntry entry;
        entry.flags = it->ifa_flags;
        if (it->ifa_addr != nullptr) {
            entry.family = it->ifa_addr->sa_family;
            if (entry.family == AF_INET) {
                // Copied, not cast: the sockaddr storage gives no alignment promise for sin_addr.
                sockaddr_in in;
                std::memcpy(&in, it->ifa_addr, sizeof in);
                std::memcpy(entry.address.data(), &in.sin_addr, entry.address.size());
            }
        }
        read.push_back(entry);
    }
    ::freeifaddrs(list);
    entries = std::move(read);
    return true;
}

}  // namespace tolvar
