#pragma once

#include <cstdint>

namespace tolvar {

// How long the address watch waits between two looks at the public address, in milliseconds.
// One value for the whole process: the detection sets it, a start of the watch reads it.
inline constexpr std::uint32_t kInitialAddressCheckInterval = 15000;
// After the machine was found to hold its public address itself (a dial-up link), and after
// the detection page had to be asked.
inline constexpr std::uint32_t kDirectAddressCheckInterval = 15000;
inline constexpr std::uint32_t kPageAddressCheckInterval = 300000;

inline std::uint32_t& AddressCheckInterval() {
    static std::uint32_t interval = kInitialAddressCheckInterval;
    return interval;
}

}  // namespace tolvar
