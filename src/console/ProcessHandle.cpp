#include "console/ProcessHandle.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvar {

int OpenProcessHandle(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool KillProcess(int processHandle) {
    return syscall(SYS_pidfd_send_signal, processHandle, SIGKILL, nullptr, 0) == 0;
}

}  // namespace tolvar
