#pragma once

#include <string>
#include <vector>

#include "netenv/InterfaceEntry.h"

namespace tolvar {

// The addresses the "Local IP" box offers: every IPv4 address of an interface that is up, as
// dotted decimal, in the system's order. Loopback is left out, since no other machine could
// reach the server under it.
std::vector<std::string> LocalAddresses(const std::vector<InterfaceEntry>& entries);

// Lives for one fill of the box: the Server page fills it, copies the texts, and drops it.
class LocalAddressList {
  public:
    // Rebuilds the list from the machine's interfaces. False when they cannot be listed; the
    // list is then unchanged.
    bool Fill();
    // Rebuilds the list from entries recorded elsewhere.
    void FillFrom(const std::vector<InterfaceEntry>& entries);

    const std::vector<std::string>& Addresses() const { return addresses_; }

  private:
    std::vector<std::string> addresses_;
};

}  // namespace tolvar
