#include "cpu/ProcessorInfo.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "cpu/HardwareCpuid.h"
#include "cpu/ProcessorNames.h"

namespace tolvar {

namespace {

constexpr uint32_t kVendorLeaf = 0;
constexpr uint32_t kSignatureLeaf = 1;
constexpr uint32_t kExtendedMaxLeaf = 0x80000000;
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001;
constexpr uint32_t kBrandLeaves[] = {0x80000002, 0x80000003, 0x80000004};
constexpr uint32_t kLeafNumberMask = 0x7FFFFFFF;
constexpr uint32_t kMultiprocessorBit = 1u << 19;
constexpr std::size_t kBrandLength = 48;

// CPUID texts are the register bytes from the lowest up, whatever the byte order of the host.
void CopyBytes(uint32_t reg, char* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((reg >> (8 * i)) & 0xFF);
    }
}

// Processors of these makers and generations predate the extended leaves and answer leaf
// 0x80000000 with unrelated data, so asking would be worse than not asking.
bool ExtendedLeavesRefused(VendorClass vendor, int family, int model) {
    switch (vendor) {
        case VendorClass::kAmd:
            return family < 5 || (family == 5 && model < 6);
        case VendorClass::kIntel:
            return family < 15;
        case VendorClass::kCyrix:
            return family < 5 || (family == 5 && model < 4) || (family == 6 && model < 5);
        case VendorClass::kCentaur:
            return family < 5 || (family == 5 && model < 8);
        case VendorClass::kTransmeta:
            return family < 5;
        default:
            return false;
    }
}

}  // namespace

ProcessorInfo::ProcessorInfo() {
    HardwareCpuid cpuid;
    Identify(cpuid);
}

ProcessorInfo::ProcessorInfo(CpuidSource& cpuid) {
    Identify(cpuid);
}

void ProcessorInfo::Identify(CpuidSource& cpuid) {
    CpuidRegisters regs;
    if (!cpuid.Query(kVendorLeaf, regs)) {
        return;
    }
    // The vendor text is spelled across EBX, EDX, ECX in that order.
    char vendorText[12];
    CopyBytes(regs.ebx, vendorText);
    CopyBytes(regs.edx, vendorText + 4);
    CopyBytes(regs.ecx, vendorText + 8);
    vendor_ = VendorClassFromText(std::string_view(vendorText, sizeof vendorText));

    // Without the signature any table name would be a guess, so the name stays empty.
    if (!cpuid.Query(kSignatureLeaf, regs)) {
        return;
    }
    // The plain 4-bit fields only: the extended model is never added, and the extended family
    // is looked at only where the table separates Intel family 15 by it.
    model_ = static_cast<int>((regs.eax >> 4) & 0xF);
    family_ = static_cast<int>((regs.eax >> 8) & 0xF);
    extendedFamily_ = static_cast<int>((regs.eax >> 20) & 0xFF);

    if (vendor_ != VendorClass::kIntel) {
        multiprocessorCapable_ = ReadMultiprocessorFlag(cpuid);
    }

    std::string brand;
    if (ReadBrandString(cpuid, brand)) {
        name_ = std::move(brand);
        return;
    }
    name_ =
        ProcessorNameFromTable(vendor_, family_, model_, extendedFamily_, multiprocessorCapable_);
}

bool ProcessorInfo::ExtendedLeafSupported(CpuidSource& cpuid, uint32_t leaf) const {
    if (ExtendedLeavesRefused(vendor_, family_, model_)) {
        return false;
    }
    CpuidRegisters regs;
    if (!cpuid.Query(kExtendedMaxLeaf, regs)) {
        return false;
    }
    // Both sides without the top bit: a processor answering a small number still counts as
    // offering the leaf, which is why the early generations are refused beforehand.
    return (leaf & kLeafNumberMask) <= (regs.eax & kLeafNumberMask);
}

bool ProcessorInfo::ReadMultiprocessorFlag(CpuidSource& cpuid) const {
    CpuidRegisters regs;
    return ExtendedLeafSupported(cpuid, kExtendedFeatureLeaf) &&
           cpuid.Query(kExtendedFeatureLeaf, regs) && (regs.edx & kMultiprocessorBit) != 0;
}

bool ProcessorInfo::ReadBrandString(CpuidSource& cpuid, std::string& brand) const {
    for (uint32_t leaf : kBrandLeaves) {
        if (!ExtendedLeafSupported(cpuid, leaf)) {
            return false;
        }
    }
    char bytes[kBrandLength];
    char* out = bytes;
    for (uint32_t leaf : kBrandLeaves) {
        CpuidRegisters regs;
        if (!cpuid.Query(leaf, regs)) {
            return false;
        }
        for (uint32_t reg : {regs.eax, regs.ebx, regs.ecx, regs.edx}) {
            CopyBytes(reg, out);
            out += 4;
        }
    }
    std::string_view text(bytes, kBrandLength);
    // Intel pads its brand strings at the front. A string that is blank throughout is left
    // as the processor gave it.
    if (vendor_ == VendorClass::kIntel) {
        const auto first = text.find_first_not_of(std::string_view("\0 ", 2));
        if (first != std::string_view::npos) {
            text.remove_prefix(first);
        }
    }
    // The brand string ends at its first NUL, or after all 48 bytes.
    brand.assign(text.substr(0, text.find('\0')));
    return true;
}

}  // namespace tolvar
