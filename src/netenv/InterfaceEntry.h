#pragma once

#include <sys/socket.h>

#include <array>
#include <vector>

namespace tolvar {

// One address entry of a network interface, as the system lists them: the interface's flags
// (IFF_UP, IFF_LOOPBACK, ...), the address family and, for IPv4, the address itself.
struct InterfaceEntry {
    unsigned int flags = 0;
    int family = AF_UNSPEC;                  // AF_UNSPEC for an entry without an address
    std::array<unsigned char, 4> address{};  // network order; only meaningful for AF_INET
};

// The machine's interface entries in the order the system lists them (getifaddrs). False when
// the system cannot list them; `entries` is then left as it was.
bool ReadInterfaceEntries(std::vector<InterfaceEntry>& entries);

}  // namespace tolvar
