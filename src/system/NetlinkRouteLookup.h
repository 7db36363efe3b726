#pragma once

#include "netenv/RouteReply.h"

namespace tolvar {

// Asks the kernel for its best route to `destination` over a netlink socket (RTM_GETROUTE, what
// `ip route get` asks). The kernel answers at once from its own table, so the call does not wait
// on the network. False when there is no route or the kernel cannot be asked.
bool LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply);

}  // namespace tolvar
