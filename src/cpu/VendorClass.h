#pragma once

#include <string_view>

namespace tolvar {

// The maker of a processor. The values are fixed: the processor name table is keyed by them.
enum class VendorClass : int {
    kAmd = 0,
    kIntel = 1,
    kNsc = 2,
    kUmc = 3,
    kCyrix = 4,
    kNexGen = 5,
    kCentaur = 6,
    kRise = 7,
    kTransmeta = 8,
    kOther = 9,
};

// The maker named by the 12-character vendor text of CPUID leaf 0, compared exactly and
// case-sensitively; any text not in the list is kOther.
VendorClass VendorClassFromText(std::string_view vendorText);

}  // namespace tolvar
