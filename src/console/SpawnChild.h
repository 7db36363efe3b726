#pragma once

#include <sys/types.h>

#include <string>

namespace tolvar {

// Starts the program at `path` with `stdinFd`, `stdoutFd` and `stderrFd` as its standard
// streams. The path is the whole command line: it is not split, not searched for on PATH and
// not given to a shell, so blanks and shell characters in it are just part of the file name.
// The child runs in a session of its own (no controlling terminal, so it cannot take the
// program's terminal and gets no terminal signals), holds no other descriptor of the program,
// and starts with default signal handling and an empty signal mask.
// Returns 0 and sets `pid`, or the error number; a program that cannot be executed is reported
// here, not by a child that vanishes later.
int SpawnChild(const std::string& path, int stdinFd, int stdoutFd, int stderrFd, pid_t& pid);

// From now on every child started by SpawnChild is killed (SIGKILL) by the kernel when the
// thread that started it ends, which for a program that starts its children on its main thread
// is when the program ends, also by kill -9. A service sets this: nobody is left to stop a
// server it leaves behind. The window leaves it off, so that eserver outlives a crashed window as
// it always did. Set it before the first start; it is never turned off again.
void KillChildrenWithProgram();

}  // namespace tolvar
