#include "cpu/HardwareCpuid.h"

#if defined(__i386__) || defined(__x86_64__)
#define TOLVAR_HAS_CPUID 1
#include <cpuid.h>
#endif

#if defined(TOLVAR_HAS_CPUID) && defined(__linux__)
#include <asm/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tolvar {

namespace {

#if defined(TOLVAR_HAS_CPUID)

// Linux can make CPUID trap for a process (ARCH_SET_CPUID), and the instruction then raises
// SIGSEGV. Asking the kernel beforehand avoids the fault instead of catching a signal, which no
// thread-safe code could do. Kernels that predate the setting refuse the question and never trap.
bool CpuidTraps() {
#if defined(__linux__) && defined(ARCH_GET_CPUID) && defined(SYS_arch_prctl)
    return syscall(SYS_arch_prctl, ARCH_GET_CPUID, 0UL) == 0;
#else
    return false;
#endif
}

bool CpuidPresent() {
#if defined(__x86_64__)
    // Every x86-64 processor has the instruction.
    return true;
#else
    // An early 32-bit processor may lack it; the compiler's helper tests the EFLAGS ID bit.
    return __get_cpuid_max(0, nullptr) != 0;
#endif
}

#endif

}  // namespace

HardwareCpuid::HardwareCpuid() {
#if defined(TOLVAR_HAS_CPUID)
    available_ = CpuidPresent() && !CpuidTraps();
#endif
}

bool HardwareCpuid::Query(uint32_t leaf, CpuidRegisters& out) {
#if defined(TOLVAR_HAS_CPUID)
    if (!available_) {
        return false;
    }
    // The raw instruction, not __get_cpuid: a leaf above the processor's maximum must answer
    // whatever the processor answers, because the identification judges the extended maximum
    // itself.
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    __cpuid(leaf, eax, ebx, ecx, edx);
    out = CpuidRegisters{eax, ebx, ecx, edx};
    return true;
#else
    (void)leaf;
    (void)out;
    return false;
#endif
}

}  // namespace tolvar
