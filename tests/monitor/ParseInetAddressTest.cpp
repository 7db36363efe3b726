#include "monitor/ParseInetAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace tolvar {
namespace {

struct AddressCase {
    std::string text;
    std::optional<std::uint32_t> value;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseInetAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ParseInetAddressTable, ReadsTheInetAtonForms) {
    EXPECT_EQ(ParseInetAddress(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Valid, ParseInetAddressTable,
    ::testing::Values(AddressCase{"192.0.2.10", 0xc000020a}, AddressCase{"0.0.0.0", 0},
                      AddressCase{"255.255.255.255", 0xffffffff}, AddressCase{"10.1", 0x0a000001},
                      AddressCase{"10.1.65535", 0x0a01ffff}, AddressCase{"10.16777215", 0x0affffff},
                      AddressCase{"4294967295", 0xffffffff}, AddressCase{"0", 0},
                      AddressCase{"0x7f.1", 0x7f000001}, AddressCase{"0XfF.0.0.0", 0xff000000},
                      AddressCase{"0177.0.0.01", 0x7f000001},
                      AddressCase{"00000000010.0.0.0", 0x08000000},
                      // After the address, white space ends the reading.
                      AddressCase{"1.2.3.4 ignored", 0x01020304},
                      AddressCase{"1.2.3.4\n", 0x01020304},
                      AddressCase{std::string("1.2.3.4\0junk", 12), 0x01020304}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, ParseInetAddressTable,
    ::testing::Values(AddressCase{"", std::nullopt}, AddressCase{" 1.2.3.4", std::nullopt},
                      AddressCase{"1.2.3.256", std::nullopt},
                      AddressCase{"1.2.65536", std::nullopt},
                      AddressCase{"1.16777216", std::nullopt},
                      AddressCase{"4294967296", std::nullopt}, AddressCase{"256.1", std::nullopt},
                      AddressCase{"1.2.3.4.5", std::nullopt}, AddressCase{"1.2.3.", std::nullopt},
                      AddressCase{"1..2", std::nullopt}, AddressCase{".1.2.3", std::nullopt},
                      AddressCase{"08", std::nullopt}, AddressCase{"0x", std::nullopt},
                      AddressCase{"0xg", std::nullopt}, AddressCase{"+1.2.3.4", std::nullopt},
                      AddressCase{"1.2.3.4:4661", std::nullopt},
                      AddressCase{"192.0.2.5*", std::nullopt},
                      AddressCase{"99999999999999999999999", std::nullopt}));

// The platform's own reader is the reference: random texts over the characters that matter
// must get the same verdict and value from both.
TEST(ParseInetAddress, AgreesWithTheSystemInetAton) {
    const std::string alphabet = "0123456789.xXaAfFgz \t+-";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> length(0, 18);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> digitsFirst(0, 3);
    int validSeen = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t size = length(random);
        for (std::size_t j = 0; j < size; ++j) {
            // Mostly digits and dots, so that many texts are addresses or nearly so.
            text += digitsFirst(random) != 0 ? "0123456789."[pick(random) % 11]
                                             : alphabet[pick(random)];
        }
        in_addr system{};
        const bool systemValid = ::inet_aton(text.c_str(), &system) != 0;
        const std::optional<std::uint32_t> ours = ParseInetAddress(text);
        ASSERT_EQ(ours.has_value(), systemValid) << '"' << text << '"';
        if (systemValid) {
            ASSERT_EQ(*ours, ntohl(system.s_addr)) << '"' << text << '"';
            ++validSeen;
        }
    }
    EXPECT_GT(validSeen, 1000);
}

}  // namespace
}  // namespace tolvar
