#include "netenv/RouteReply.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace tolvar {
namespace {

constexpr std::size_t Align(std::size_t length) {
    return (length + 3) & ~std::size_t{3};
}

// Every structure is copied out of the bytes: a received buffer makes no alignment promise.
template <class T>
T Read(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool IsUsableType(unsigned char type) {
    return type == RTN_UNICAST || type == RTN_LOCAL || type == RTN_BROADCAST ||
           type == RTN_ANYCAST || type == RTN_MULTICAST;
}

// The attributes of one route message; false when the message is no usable IPv4 route.
bool ReadRoute(const unsigned char* body, std::size_t size, RouteReply& reply) {
    if (size < sizeof(rtmsg)) {
        return false;
    }
    const auto route = Read<rtmsg>(body);
    if (route.rtm_family != AF_INET || !IsUsableType(route.rtm_type)) {
        return false;
    }
    RouteReply read;
    for (std::size_t at = Align(sizeof(rtmsg)); at + sizeof(rtattr) <= size;) {
        const auto attribute = Read<rtattr>(body + at);
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > size - at) {
            return false;
        }
        const std::size_t payload = attribute.rta_len - sizeof(rtattr);
        if (payload == 4 &&
            (attribute.rta_type == RTA_GATEWAY || attribute.rta_type == RTA_PREFSRC)) {
            Ipv4Bytes address;
            std::memcpy(address.data(), body + at + sizeof(rtattr), address.size());
            (attribute.rta_type == RTA_GATEWAY ? read.gateway : read.preferredSource) = address;
        }
        at += Align(attribute.rta_len);
    }
    reply = read;
    return true;
}

}  // namespace

bool ParseRouteReply(const unsigned char* data, std::size_t size, RouteReply& reply) {
    for (std::size_t at = 0; at + sizeof(nlmsghdr) <= size;) {
        const auto header = Read<nlmsghdr>(data + at);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > size - at) {
            return false;
        }
        const unsigned char* body = data + at + NLMSG_HDRLEN;
        const std::size_t bodySize = header.nlmsg_len - NLMSG_HDRLEN;
        if (header.nlmsg_type == NLMSG_ERROR) {
            // A route request is answered by a route or by an error (no route, bad request);
            // neither this nor an acknowledgement without a route gives a next hop.
            return false;
        }
        if (header.nlmsg_type == RTM_NEWROUTE) {
            return ReadRoute(body, bodySize, reply);
        }
        at += Align(header.nlmsg_len);
    }
    return false;
}

std::optional<Ipv4Bytes> NextHop(const RouteReply& reply) {
    return reply.gateway ? reply.gateway : reply.preferredSource;
}

}  // namespace tolvar
