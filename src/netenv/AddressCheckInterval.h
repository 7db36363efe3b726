#pragma once

#include <cstdint>

namespace tolvar {

// How long the address watch waits between two looks at the public address, in milliseconds.
// One value for the whole process: the detection sets it, a start of the watch reads it.
inline constexpr std::uint32_t kInitialAddressCheckInterval = 15000;

inline std::uint32_t& AddressCheckInterval() {
    static std::uint32_t interval = kInitialAddressCheckInterval;
    return interval;
}

}  // namespace tolvar
