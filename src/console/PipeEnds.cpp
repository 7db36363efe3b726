#include "console/PipeEnds.h"

#include <fcntl.h>
#include <unistd.h>

namespace tolvar {
namespace {

constexpr int kFirstFreeFd = 3;

// Moves a descriptor that landed on 0, 1 or 2 (possible when the program's own standard
// streams are closed) above them.
bool LiftAboveStandardFds(int& fd) {
    if (fd >= kFirstFreeFd) {
        return true;
    }
    int lifted = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeFd);
    close(fd);
    fd = lifted;
    return lifted >= 0;
}

}  // namespace

bool MakePipe(PipeEnds& ends) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    ends.read = fds[0];
    ends.write = fds[1];
    if (LiftAboveStandardFds(ends.read) && LiftAboveStandardFds(ends.write)) {
        return true;
    }
    CloseFd(ends.read);
    CloseFd(ends.write);
    return false;
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace tolvar
