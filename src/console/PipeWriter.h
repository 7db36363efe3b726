#pragma once

#include <string>

namespace tolvar {

// Writes all of `bytes` to the non-blocking pipe end `fd`, waiting while the pipe is full.
// Gives up when the reader is gone or when `wakeFd` becomes readable (the redirector is being
// closed), so a child that stops reading cannot hold the caller for ever. A write to a pipe
// without reader never raises SIGPIPE in the program: the signal is blocked on this thread
// for the write and a SIGPIPE it caused is taken back.
void WriteToPipe(int fd, int wakeFd, const std::string& bytes);

}  // namespace tolvar
