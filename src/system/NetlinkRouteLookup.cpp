#include "system/NetlinkRouteLookup.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tolvar {
namespace {

constexpr unsigned kSequence = 1;

// Closes the socket on every way out.
class Socket {
  public:
    Socket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

struct RouteRequest {
    nlmsghdr header;
    rtmsg route;
    rtattr destinationAttribute;
    std::array<unsigned char, 4> destination;
};

}  // namespace

bool LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply) {
    Socket socket;
    if (socket.Fd() < 0) {
        return false;
    }
    // A kernel that does not answer within a second will not answer at all.
    const timeval timeout{1, 0};
    ::setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    RouteRequest request;
    std::memset(&request, 0, sizeof request);
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = kSequence;
    request.route.rtm_family = AF_INET;
    request.route.rtm_dst_len = 32;
    request.destinationAttribute.rta_len = RTA_LENGTH(sizeof request.destination);
    request.destinationAttribute.rta_type = RTA_DST;
    request.destination = destination;
    static_assert(sizeof(RouteRequest) == NLMSG_LENGTH(sizeof(rtmsg)) + RTA_LENGTH(4));

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket.Fd(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(sizeof request)) {
        return false;
    }
    std::array<unsigned char, 8192> answer;
    for (;;) {
        sockaddr_nl from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(socket.Fd(), answer.data(), answer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        // Only the kernel's answer to this request counts.
        nlmsghdr header;
        if (from.nl_pid != 0 || static_cast<std::size_t>(got) < sizeof header) {
            continue;
        }
        std::memcpy(&header, answer.data(), sizeof header);
        if (header.nlmsg_seq != kSequence) {
            continue;
        }
        return ParseRouteReply(answer.data(), static_cast<std::size_t>(got), reply);
    }
}

}  // namespace tolvar
