#include "console/ConsoleRedirector.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/PipeEnds.h"
#include "console/PipeWriter.h"
#include "console/ProcessHandle.h"
#include "console/SpawnChild.h"

namespace tolvar {
namespace {

using std::chrono::milliseconds;

// Pieces handed to the notifications never exceed this; a reader may read more at once and
// hand it on in several pieces, which keeps large outputs cheap.
constexpr std::size_t kPieceMax = 80;
constexpr std::size_t kReadBuffer = 64 * 1024;
// The input pipe is kept as small as the system allows, so a long text written while the child
// does not read holds the writer instead of piling up.
constexpr int kInputPipeSize = 40;
// The close sequence's fixed waits, 800 ms in all, before the watcher is joined, before the
// readers are joined, and after the child's input was closed: each gives a child that was told
// to end (by "quit" or by the end of its input) a moment more to end by itself before it is
// killed.
constexpr milliseconds kWatcherGrace{500};
constexpr milliseconds kReaderGrace{100};
constexpr milliseconds kEndOfInputGrace{200};
// How long a killed child may take to be gone.
constexpr int kKillWaitMs = 1000;

void SleepFor(milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

// Waits until one of `fds` reports an event; false when poll itself fails for good.
bool WaitForEvent(pollfd* fds, nfds_t count, int timeoutMs) {
    for (;;) {
        int ready = poll(fds, count, timeoutMs);
        if (ready >= 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

ConsoleRedirector::~ConsoleRedirector() {
    if (held_) {
        Close();
    }
}

void ConsoleRedirector::OnChildStarted(const std::string&) {}
void ConsoleRedirector::OnChildStdOut(const std::string&) {}
void ConsoleRedirector::OnChildStdErr(const std::string&) {}
void ConsoleRedirector::OnChildTerminate() {}

bool ConsoleRedirector::Open(const std::string& commandLine, bool /*showWindow*/) {
    if (held_) {
        Close();
    }
    held_ = true;

    PipeEnds input;
    PipeEnds output;
    PipeEnds error;
    int wake = eventfd(0, EFD_CLOEXEC);
    // Failures here are caught before anything is started and reported like a failed start.
    bool ready = wake >= 0 && MakePipe(input) && MakePipe(output) && MakePipe(error);
    {
        std::lock_guard lock(writeMutex_);
        stdinFd_ = input.write;
        wakeFd_ = wake;
    }
    stdoutFd_ = output.read;
    stderrFd_ = error.read;

    pid_t pid = 0;
    int pidFd = -1;
    if (ready) {
        fcntl(input.write, F_SETPIPE_SZ, kInputPipeSize);
        fcntl(input.write, F_SETFL, O_NONBLOCK);
        if (SpawnChild(commandLine, input.read, output.write, error.write, pid) == 0) {
            pidFd = OpenProcessHandle(pid);
            if (pidFd < 0) {
                // Without a handle on it the child could be neither watched nor ended later.
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    // The child has its own copies now. With ours closed, an output pipe reports its end as
    // soon as the child and everything it started have let go of it, so the readers hand on
    // the very last bytes the child wrote and then end by themselves.
    CloseFd(input.read);
    CloseFd(output.write);
    CloseFd(error.write);

    if (pidFd < 0) {
        OnChildStdOut("Unable to start " + commandLine + "\n");
        return false;
    }
    {
        std::lock_guard lock(processMutex_);
        pid_ = pid;
        pidFd_ = pidFd;
    }
    stdOutOpen_.store(true, std::memory_order_release);
    outputReader_ = std::thread(&ConsoleRedirector::ReadLoop, this, stdoutFd_, wake, true);
    errorReader_ = std::thread(&ConsoleRedirector::ReadLoop, this, stderrFd_, wake, false);
    watcher_ = std::thread(&ConsoleRedirector::WatchLoop, this, pidFd, wake);
    OnChildStarted(commandLine);
    return true;
}

void ConsoleRedirector::Write(const std::string& text) {
    if (text.empty()) {
        return;
    }
    std::lock_guard lock(writeMutex_);
    if (stdinFd_ < 0) {
        return;
    }
    WriteToPipe(stdinFd_, wakeFd_, text);
}

bool ConsoleRedirector::IsRunning() const {
    std::lock_guard lock(processMutex_);
    if (pidFd_ < 0) {
        return false;
    }
    siginfo_t info{};
    if (waitid(P_PIDFD, static_cast<id_t>(pidFd_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

std::optional<ChildEnd> ConsoleRedirector::EndOfChild() const {
    std::lock_guard lock(processMutex_);
    if (pidFd_ < 0) {
        return std::nullopt;
    }
    siginfo_t info{};
    if (waitid(P_PIDFD, static_cast<id_t>(pidFd_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0) {
        return std::nullopt;
    }
    if (info.si_code == CLD_EXITED) {
        return ChildEnd{ChildEnd::Kind::kExited, info.si_status};
    }
    return ChildEnd{ChildEnd::Kind::kSignalled, info.si_status};
}

void ConsoleRedirector::Close() {
    // Without the write lock: a writer blocked on a full pipe holds it, and this very signal is
    // what releases that writer. Only this thread opens and closes the descriptor.
    if (wakeFd_ >= 0) {
        std::uint64_t one = 1;
        ssize_t ignored = write(wakeFd_, &one, sizeof one);
        static_cast<void>(ignored);
    }
    SleepFor(kWatcherGrace);
    if (watcher_.joinable()) {
        watcher_.join();
    }
    SleepFor(kReaderGrace);
    // The wake-up has released every thread of the run, so they are joined without a time
    // limit. Leaving one to finish on its own would let it run on an object that is about to
    // go away; and their descriptors are closed only after them, so a number that the system
    // hands out again can never be read by a stale reader.
    if (outputReader_.joinable()) {
        outputReader_.join();
    }
    if (errorReader_.joinable()) {
        errorReader_.join();
    }
    stdOutOpen_.store(false, std::memory_order_release);
    {
        std::lock_guard lock(writeMutex_);
        CloseFd(stdinFd_);
    }
    CloseFd(stdoutFd_);
    CloseFd(stderrFd_);
    // The child now sees the end of its input; give it the moment to end by itself.
    SleepFor(kEndOfInputGrace);
    EndProcess();
    {
        std::lock_guard lock(writeMutex_);
        CloseFd(wakeFd_);
    }
    held_ = false;
}

void ConsoleRedirector::EndProcess() {
    if (pidFd_ < 0) {
        return;
    }
    if (IsRunning()) {
        // The child leads a session and process group of its own. Whatever it started there
        // may still hold the pipes or go on working, so the whole group goes with it. The
        // child is not collected yet, so its number cannot name anybody else's group.
        kill(-pid_, SIGKILL);
        KillProcess(pidFd_);
        pollfd ended{pidFd_, POLLIN, 0};
        WaitForEvent(&ended, 1, kKillWaitMs);
    }
    // Collecting the status here, and only here, keeps the process (and its number) ours until
    // the run is released.
    siginfo_t info{};
    waitid(P_PIDFD, static_cast<id_t>(pidFd_), &info, WEXITED | WNOHANG);
    std::lock_guard lock(processMutex_);
    CloseFd(pidFd_);
    pid_ = 0;
}

void ConsoleRedirector::ReadLoop(int fd, int wakeFd, bool isStdOut) {
    std::vector<char> buffer(kReadBuffer);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (!WaitForEvent(fds, 2, -1) || fds[1].revents != 0) {
            break;
        }
        if (fds[0].revents == 0) {
            continue;
        }
        ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            HandOn(buffer.data(), static_cast<std::size_t>(got), isStdOut);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            break;  // the pipe has ended
        }
    }
    if (isStdOut) {
        stdOutOpen_.store(false, std::memory_order_release);
    }
}

void ConsoleRedirector::HandOn(const char* bytes, std::size_t size, bool isStdOut) {
    std::vector<std::string_view> pieces;
    pieces.reserve(size / kPieceMax + 1);
    for (std::size_t at = 0; at < size; at += kPieceMax) {
        std::size_t length = std::min(kPieceMax, size - at);
        // Pieces are texts: an embedded NUL ends the piece. One that ends before its first byte
        // carries nothing and is not handed on.
        length = strnlen(bytes + at, length);
        if (length != 0) {
            pieces.emplace_back(bytes + at, length);
        }
    }
    if (isStdOut) {
        if (!pieces.empty()) {
            OnChildStdOutPieces(pieces);
        }
        return;
    }
    for (std::string_view piece : pieces) {
        OnChildStdErr(std::string(piece));
    }
}

void ConsoleRedirector::OnChildStdOutPieces(const std::vector<std::string_view>& pieces) {
    for (std::string_view piece : pieces) {
        OnChildStdOut(std::string(piece));
    }
}

void ConsoleRedirector::WatchLoop(int pidFd, int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {pidFd, POLLIN, 0}};
        if (!WaitForEvent(fds, 2, -1)) {
            break;
        }
        if (fds[0].revents != 0 || fds[1].revents != 0) {
            break;
        }
    }
    OnChildTerminate();
}

}  // namespace tolvar
