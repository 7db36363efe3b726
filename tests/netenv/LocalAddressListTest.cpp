#include "netenv/LocalAddressList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <algorithm>

#include "netenv/AddressText.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr unsigned int kUp = IFF_UP | IFF_RUNNING;

InterfaceEntry V4(unsigned int flags, unsigned char a, unsigned char b, unsigned char c,
                  unsigned char d) {
    return InterfaceEntry{flags, AF_INET, {a, b, c, d}};
}

TEST(LocalAddressListTest, KeepsIpv4OfInterfacesThatAreUpInTheirOrder) {
    const std::vector<InterfaceEntry> recorded = {
        InterfaceEntry{kUp | IFF_LOOPBACK, AF_PACKET, {}},
        InterfaceEntry{kUp, AF_PACKET, {}},
        V4(kUp | IFF_LOOPBACK, 127, 0, 0, 1),
        V4(kUp, 198, 51, 100, 5),
        V4(IFF_BROADCAST, 10, 0, 0, 1),  // down
        InterfaceEntry{kUp, AF_INET6, {10, 1, 1, 1}},
        InterfaceEntry{kUp, AF_UNSPEC, {}},  // no address at all
        V4(kUp, 127, 0, 0, 5),               // loopback address on an ordinary interface
        V4(kUp | IFF_POINTOPOINT, 203, 0, 113, 7),
        V4(kUp, 198, 51, 100, 5),  // listed twice by the system, shown twice
    };
    EXPECT_THAT(LocalAddresses(recorded),
                ElementsAre("198.51.100.5", "203.0.113.7", "198.51.100.5"));
    EXPECT_THAT(LocalAddresses({}), IsEmpty());
}

TEST(LocalAddressListTest, WritesEveryByteAsAnUnsignedNumberFirstByteFirst) {
    EXPECT_EQ(AddressText({255, 0, 10, 1}), "255.0.10.1");
    EXPECT_EQ(AddressText({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(AddressText({1, 2, 128, 254}), "1.2.128.254");
}

TEST(LocalAddressListTest, AFillReplacesWhatTheListHeld) {
    LocalAddressList list;
    list.FillFrom({V4(kUp, 192, 0, 2, 1), V4(kUp, 192, 0, 2, 2)});
    list.FillFrom({V4(kUp, 192, 0, 2, 9)});
    EXPECT_THAT(list.Addresses(), ElementsAre("192.0.2.9"));
}

// The recorded entries above stand for what the system reports; the loopback interface that
// every Linux machine has shows that the real reader hands over the bytes in network order.
TEST(LocalAddressListTest, RealInterfacesAreReadInNetworkOrder) {
    std::vector<InterfaceEntry> entries;
    ASSERT_TRUE(ReadInterfaceEntries(entries));
    auto lo = std::find_if(entries.begin(), entries.end(), [](const InterfaceEntry& e) {
        return e.family == AF_INET && (e.flags & IFF_LOOPBACK) != 0;
    });
    if (lo == entries.end()) {
        GTEST_SKIP() << "no IPv4 loopback interface on this machine";
    }
    EXPECT_EQ(AddressText(lo->address), "127.0.0.1");
}

TEST(LocalAddressListTest, RealFillGivesDottedAddressesWithoutLoopback) {
    LocalAddressList list;
    ASSERT_TRUE(list.Fill());
    for (const std::string& address : list.Addresses()) {
        EXPECT_THAT(address, ::testing::MatchesRegex("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\."
                                                     "[0-9]{1,3}"));
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    }
}

}  // namespace
}  // namespace tolvar
