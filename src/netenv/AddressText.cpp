#include "netenv/AddressText.h"

namespace tolvar {

std::string AddressText(const std::array<unsigned char, 4>& bytes) {
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
           std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
}

}  // namespace tolvar
