// The kernel's answer to a route request, built here byte by byte as the kernel sends it.
#include "netenv/RouteReply.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tolvar {
namespace {

// One netlink message with a route header and attributes, padded as the kernel pads them.
class Message {
  public:
    Message(unsigned short type, unsigned char family = AF_INET,
            unsigned char routeType = RTN_UNICAST) {
        nlmsghdr header{};
        header.nlmsg_type = type;
        Put(&header, sizeof header);
        rtmsg route{};
        route.rtm_family = family;
        route.rtm_type = routeType;
        Put(&route, sizeof route);
    }
    Message& Attribute(unsigned short type, std::vector<unsigned char> payload) {
        rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(payload.size())), type};
        Put(&attribute, sizeof attribute);
        Put(payload.data(), payload.size());
        while (bytes_.size() % 4 != 0) {
            bytes_.push_back(0);
        }
        return *this;
    }
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> bytes = bytes_;
        const auto length = static_cast<unsigned>(bytes.size());
        std::memcpy(bytes.data(), &length, sizeof length);
        return bytes;
    }

  private:
    void Put(const void* data, std::size_t size) {
        const auto* at = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), at, at + size);
    }
    std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> ErrorMessage(int error) {
    std::vector<unsigned char> bytes(NLMSG_LENGTH(sizeof(nlmsgerr)));
    nlmsghdr header{};
    header.nlmsg_len = static_cast<unsigned>(bytes.size());
    header.nlmsg_type = NLMSG_ERROR;
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &error, sizeof error);
    return bytes;
}

bool Parse(const std::vector<unsigned char>& bytes, RouteReply& reply) {
    return ParseRouteReply(bytes.data(), bytes.size(), reply);
}

TEST(RouteReplyTest, GatewayAndPreferredSourceGiveTheNextHop) {
    RouteReply reply;
    ASSERT_TRUE(Parse(Message(RTM_NEWROUTE)
                          .Attribute(RTA_DST, {198, 51, 100, 80})
                          .Attribute(RTA_OIF, {2, 0, 0, 0})
                          .Attribute(RTA_GATEWAY, {192, 168, 1, 1})
                          .Attribute(RTA_PREFSRC, {192, 168, 1, 20})
                          .Bytes(),
                      reply));
    EXPECT_EQ(NextHop(reply), (Ipv4Bytes{192, 168, 1, 1}));

    // A point-to-point link has no gateway: its own address is the next hop.
    RouteReply direct;
    ASSERT_TRUE(
        Parse(Message(RTM_NEWROUTE).Attribute(RTA_PREFSRC, {203, 0, 113, 7}).Bytes(), direct));
    EXPECT_EQ(NextHop(direct), (Ipv4Bytes{203, 0, 113, 7}));
    EXPECT_FALSE(NextHop(RouteReply{}).has_value());
}

TEST(RouteReplyTest, ErrorsAndMalformedAnswersAreNoRoute) {
    const std::vector<unsigned char> good =
        Message(RTM_NEWROUTE).Attribute(RTA_GATEWAY, {192, 168, 1, 1}).Bytes();
    std::vector<unsigned char> badAttribute = good;
    badAttribute[NLMSG_HDRLEN + sizeof(rtmsg)] = 200;  // attribute longer than the message
    std::vector<unsigned char> longer = good;
    longer[0] = static_cast<unsigned char>(good.size() + 4);  // message longer than received
    const std::vector<std::vector<unsigned char>> answers = {
        ErrorMessage(-101),  // ENETUNREACH
        ErrorMessage(0),
        Message(RTM_NEWROUTE, AF_INET6).Attribute(RTA_GATEWAY, {1, 2, 3, 4}).Bytes(),
        Message(RTM_NEWROUTE, AF_INET, RTN_UNREACHABLE)
            .Attribute(RTA_PREFSRC, {1, 2, 3, 4})
            .Bytes(),
        Message(RTM_NEWLINK).Bytes(),
        badAttribute,
        longer,
        std::vector<unsigned char>(good.begin(), good.begin() + 10),
        {},
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        RouteReply reply{Ipv4Bytes{9, 9, 9, 9}, std::nullopt};
        EXPECT_FALSE(Parse(answers[i], reply)) << "answer " << i;
        EXPECT_EQ(reply.gateway, (Ipv4Bytes{9, 9, 9, 9})) << "answer " << i;
    }
    // A gateway attribute of another size is passed over.
    RouteReply odd;
    ASSERT_TRUE(Parse(Message(RTM_NEWROUTE).Attribute(RTA_GATEWAY, {1, 2, 3}).Bytes(), odd));
    EXPECT_FALSE(odd.gateway.has_value());
}

}  // namespace
}  // namespace tolvar
