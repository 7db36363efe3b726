#include "cpu/VendorClass.h"

namespace tolvar {

namespace {

struct VendorText {
    std::string_view text;
    VendorClass vendor;
};

// Searched in order; the first exact match decides. AMD and Transmeta each used two texts.
constexpr VendorText kVendorTexts[] = {
    {"GenuineIntel", VendorClass::kIntel},     {"UMC UMC UMC ", VendorClass::kUmc},
    {"AuthenticAMD", VendorClass::kAmd},       {"AMD ISBETTER", VendorClass::kAmd},
    {"CyrixInstead", VendorClass::kCyrix},     {"NexGenDriven", VendorClass::kNexGen},
    {"CentaurHauls", VendorClass::kCentaur},   {"RiseRiseRise", VendorClass::kRise},
    {"GenuineTMx86", VendorClass::kTransmeta}, {"TransmetaCPU", VendorClass::kTransmeta},
    {"Geode By NSC", VendorClass::kNsc},
};

}  // namespace

VendorClass VendorClassFromText(std::string_view vendorText) {
    for (const VendorText& entry : kVendorTexts) {
        if (entry.text == vendorText) {
            return entry.vendor;
        }
    }
    return VendorClass::kOther;
}

}  // namespace tolvar
