#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolvar {

// Reads an address text in the one form AddressText writes: four decimal numbers from 0 to 255
// without leading zeros, separated by single points, nothing around them. Any other text is no
// address, so what is accepted reads back byte for byte as the same text.
std::optional<std::array<unsigned char, 4>> ParseAddressText(std::string_view text);

}  // namespace tolvar
