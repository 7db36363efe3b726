#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace esim {

// IPv4 address in host order, first octet most significant.
std::optional<std::uint32_t> ParseAddress(std::string_view text);
std::string FormatAddress(std::uint32_t address);

// The address range of "vc": "A.B.C.D/BITS" (BITS 0 to 32) or a single address "A.B.C.D".
class AddressRange {
  public:
    static std::optional<AddressRange> Parse(std::string_view text);

    bool Contains(std::uint32_t address) const { return (address & mask_) == network_; }

  private:
    AddressRange(std::uint32_t network, std::uint32_t mask) : network_(network), mask_(mask) {}

    std::uint32_t network_;
    std::uint32_t mask_;
};

}  // namespace esim
