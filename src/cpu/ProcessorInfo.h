#pragma once

#include <cstdint>
#include <string>

#include "cpu/CpuidSource.h"
#include "cpu/VendorClass.h"

namespace tolvar {

// Names the processor the program runs on, from its CPUID leaves: the brand string where the
// processor offers one, otherwise a model name from the table of known makers and families. The
// whole work happens in the constructor; it never fails, and a processor without CPUID (or one
// that is not x86) leaves the name empty.
class ProcessorInfo {
  public:
    // Identifies this machine's processor.
    ProcessorInfo();
    // Identifies the processor that `cpuid` answers for.
    explicit ProcessorInfo(CpuidSource& cpuid);

    const std::string& Name() const { return name_; }

  private:
    void Identify(CpuidSource& cpuid);
    bool ExtendedLeafSupported(CpuidSource& cpuid, uint32_t leaf) const;
    bool ReadMultiprocessorFlag(CpuidSource& cpuid) const;
    bool ReadBrandString(CpuidSource& cpuid, std::string& brand) const;

    VendorClass vendor_ = VendorClass::kOther;
    int family_ = 0;
    int model_ = 0;
    int extendedFamily_ = 0;
    bool multiprocessorCapable_ = false;
    std::string name_;
};

}  // namespace tolvar
