#pragma once

#include "cpu/CpuidSource.h"

namespace tolvar {

// The CPUID instruction of the processor this program runs on. On a processor that is not x86
// every query fails, so nothing is identified there.
class HardwareCpuid : public CpuidSource {
  public:
    HardwareCpuid();

    bool Query(uint32_t leaf, CpuidRegisters& out) override;

  private:
    // Decided once: whether CPUID can be executed here without a fault.
    [[maybe_unused]] bool available_ = false;
};

}  // namespace tolvar
