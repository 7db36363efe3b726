#pragma once

#include <cstdint>

namespace tolvar {

// What one execution of CPUID leaves in the four registers.
struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// The processor's CPUID instruction as the identification sees it. Behind an interface so that
// the identification rules can be checked against leaves recorded on other processors.
class CpuidSource {
  public:
    virtual ~CpuidSource() = default;

    // Executes CPUID for `leaf`. False when the instruction faulted or the processor has none;
    // `out` is then left as it was.
    virtual bool Query(uint32_t leaf, CpuidRegisters& out) = 0;
};

}  // namespace tolvar
