#include "console/PipeWriter.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace tolvar {
namespace {

// Blocks SIGPIPE on the calling thread while it lives. The kernel sends the SIGPIPE of a write
// to the writing thread, so it stays pending here instead of ending the program.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    }
    ~SigpipeBlock() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            timespec noWait{0, 0};
            sigtimedwait(&pipeOnly_, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t pipeOnly_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// Waits until the pipe takes bytes again; false when it never will or the wait was called off.
bool WaitWritable(int fd, int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
        if ((fds[0].revents & POLLOUT) != 0) {
            return true;
        }
    }
}

}  // namespace

void WriteToPipe(int fd, int wakeFd, const std::string& bytes) {
    SigpipeBlock block;
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = write(fd, next, left);
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno == EAGAIN && WaitWritable(fd, wakeFd)) {
            continue;
        }
        return;  // EPIPE and every other failure: the text is dropped, as for a gone child
    }
}

}  // namespace tolvar
