#pragma once

#include <sys/types.h>

namespace tolvar {

// A pidfd: a descriptor that names one process for as long as we hold it, becomes readable when
// the process ends, and can be signalled without the risk of hitting a reused process number.
// The system calls are made directly: this C library's <sys/pidfd.h> declares them without C
// linkage for C++.
int OpenProcessHandle(pid_t pid);
bool KillProcess(int processHandle);

}  // namespace tolvar
