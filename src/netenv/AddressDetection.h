#pragma once

#include <functional>
#include <string>
#include <vector>

#include "netenv/DetectionBackEnds.h"
#include "netenv/DetectionSettings.h"

namespace tolvar {

// The result text that stands for "no address".
inline constexpr char kNoAddress[] = "Error";
inline constexpr char kUnreachablePrefix[] = "Unable to reach the host ";

// The end of one detection: an address text or kNoAddress, and the message to show first
// (empty for none).
struct DetectionOutcome {
    std::string address;
    std::string message;
};

// True when `nextHop` is an address of one of the machine's interfaces, so the machine itself
// holds its public address. Loopback does not count: a next hop there only says that the
// detection host is this machine, which knows nothing about the address seen from outside.
bool IsOwnPublicAddress(const std::vector<InterfaceEntry>& entries, const Ipv4Bytes& nextHop);

// What the page's answer makes of a detection that had to ask it; `nextHop` is the result
// when the page gives no address.
DetectionOutcome PageOutcome(const std::string& nextHop, const std::string& site,
                             const PageAnswer& answer);

// Finds the public address: from the route to the detection host when its next hop is one of
// the machine's own addresses (the watch then looks every 15 s), else from the detection page
// (every 5 min). `done` runs once, at once or after the page's answer. Without a route the
// result is kNoAddress with no message, and the watch period stays.
void DetectPublicAddress(DetectionBackEnds& backEnds, const DetectionSettings& settings,
                         std::function<void(const DetectionOutcome&)> done);

}  // namespace tolvar
