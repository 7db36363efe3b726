#pragma once

#include <array>
#include <string>

namespace tolvar {

// The four bytes of an IPv4 address in network order (first byte first), written as dotted
// decimal: every byte an unsigned decimal number, as eserver expects addresses in "tolvar.ini".
std::string AddressText(const std::array<unsigned char, 4>& bytes);

}  // namespace tolvar
