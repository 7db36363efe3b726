#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace tolvar {

using Ipv4Bytes = std::array<unsigned char, 4>;

// What the kernel says of the best route to one destination: its gateway, and the source
// address it prefers for it. A route without a gateway leads over a link of the machine's own
// (a point-to-point link, or the destination's own network).
struct RouteReply {
    std::optional<Ipv4Bytes> gateway;
    std::optional<Ipv4Bytes> preferredSource;
};

// Reads the kernel's answer to a route request (netlink messages, as received). False when it
// reports an error (no route) or holds no usable IPv4 route; `reply` is then left alone.
bool ParseRouteReply(const unsigned char* data, std::size_t size, RouteReply& reply);

// The next hop: the gateway, or for a route without one the preferred source address. Nothing
// when the route names neither.
std::optional<Ipv4Bytes> NextHop(const RouteReply& reply);

}  // namespace tolvar
