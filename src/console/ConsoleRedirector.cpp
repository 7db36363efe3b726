#include "console/ConsoleRedirector.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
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
// The output pipe holds a lot, so a child that writes fast goes on writing while the reader
// hands on what it read, instead of waiting for it at every read. A system that allows less
// keeps its own size. The output reader takes a quarter of it at once: a flood then costs a
// few reads per pipeful, while a read of the whole pipe would hold the pipe's lock through a
// long copy with the child waiting to write. Error text comes in short bursts.
constexpr int kOutputPipeSize = 1024 * 1024;
constexpr std::size_t kOutputReadBuffer = 256 * 1024;
constexpr std::size_t kErrorReadBuffer = 64 * 1024;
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
// After the child's end, its last output is read before the end is told. Something it started
// may go on writing to the same pipe, so the reading is not waited for longer than this.
constexpr milliseconds kDrainWait{2000};
constexpr milliseconds kDrainCheck{1};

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
    {
        std::lock_guard lock(readEndsMutex_);
        stdOut_.fd = output.read;
        stdErr_.fd = error.read;
    }

    pid_t pid = 0;
    int pidFd = -1;
    if (ready) {
        fcntl(input.write, F_SETPIPE_SZ, kInputPipeSize);
        fcntl(output.read, F_SETPIPE_SZ, kOutputPipeSize);
        fcntl(input.write, F_SETFL, O_NONBLOCK);
        fcntl(output.read, F_SETFL, O_NONBLOCK);
        fcntl(error.read, F_SETFL, O_NONBLOCK);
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
        end_.reset();
    }
    closing_.store(false, std::memory_order_release);
    stdOut_.open.store(true, std::memory_order_release);
    stdErr_.open.store(true, std::memory_order_release);
    outputReader_ = std::thread(&ConsoleRedirector::ReadLoop, this, std::ref(stdOut_), wake, true);
    errorReader_ = std::thread(&ConsoleRedirector::ReadLoop, this, std::ref(stdErr_), wake, false);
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
    return ChildRunningLocked();
}

bool ConsoleRedirector::ChildRunningLocked() const {
    if (pidFd_ < 0 || end_) {
        return false;
    }
    // WNOWAIT: asking leaves the collecting to the watcher.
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
    if (end_) {
        return end_;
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

bool ConsoleRedirector::StdOutUnread() const {
    return StdOutOpen() && Unread(stdOut_);
}

bool ConsoleRedirector::Unread(const ReadEnd& end) const {
    int waiting = 0;
    {
        std::lock_guard lock(readEndsMutex_);
        if (end.fd >= 0 && ioctl(end.fd, FIONREAD, &waiting) != 0) {
            waiting = 0;
        }
    }
    // Asked after the pipe: bytes that have left it by now are either still with the reader or
    // already handed on.
    return waiting > 0 || end.handingOn.load(std::memory_order_acquire);
}

bool ConsoleRedirector::Drained(const ReadEnd& end) const {
    return !end.open.load(std::memory_order_acquire) || !Unread(end);
}

void ConsoleRedirector::Close() {
    // Without the write lock: a writer blocked on a full pipe holds it, and this very signal is
    // what releases that writer. Only this thread opens and closes the descriptor.
    closing_.store(true, std::memory_order_release);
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
    stdOut_.open.store(false, std::memory_order_release);
    stdErr_.open.store(false, std::memory_order_release);
    {
        std::lock_guard lock(writeMutex_);
        CloseFd(stdinFd_);
    }
    {
        std::lock_guard lock(readEndsMutex_);
        CloseFd(stdOut_.fd);
        CloseFd(stdErr_.fd);
    }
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
    bool killed = false;
    {
        // Under the lock, so the child cannot be collected between the test and the kill: until
        // it is, its number names it and its process group, and nobody else.
        std::lock_guard lock(processMutex_);
        if (ChildRunningLocked()) {
            // The child leads a session and process group of its own. Whatever it started there
            // may still hold the pipes or go on working, so the whole group goes with it.
            kill(-pid_, SIGKILL);
            KillProcess(pidFd_);
            killed = true;
        }
    }
    if (killed) {
        pollfd ended{pidFd_, POLLIN, 0};
        WaitForEvent(&ended, 1, kKillWaitMs);
    }
    std::lock_guard lock(processMutex_);
    CollectChildLocked();
    CloseFd(pidFd_);
    pid_ = 0;
    end_.reset();
}

void ConsoleRedirector::CollectChild() {
    std::lock_guard lock(processMutex_);
    CollectChildLocked();
}

void ConsoleRedirector::CollectChildLocked() {
    if (pidFd_ < 0 || end_) {
        return;
    }
    siginfo_t info{};
    if (waitid(P_PIDFD, static_cast<id_t>(pidFd_), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0) {
        return;
    }
    end_ =
        ChildEnd{info.si_code == CLD_EXITED ? ChildEnd::Kind::kExited : ChildEnd::Kind::kSignalled,
                 info.si_status};
}

void ConsoleRedirector::ReadLoop(ReadEnd& end, int wakeFd, bool isStdOut) {
    // Left unfilled: the kernel gives its pages only as reads reach them, so a quiet child's
    // reader holds a few kilobytes, not the whole buffer.
    const std::size_t size = isStdOut ? kOutputReadBuffer : kErrorReadBuffer;
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size);
    // The end is non-blocking: while a flood lasts the reader reads on without a poll between
    // reads, and waits in poll only once the pipe is empty. Close's wake-up is seen in the flag
    // between reads and by the poll.
    for (;;) {
        if (closing_.load(std::memory_order_acquire)) {
            break;
        }
        // Set before the read and cleared after the hand-on, so that bytes on their way are
        // always seen either in the pipe or here.
        end.handingOn.store(true, std::memory_order_release);
        const ssize_t got = read(end.fd, buffer.get(), size);
        const int readError = errno;
        if (got > 0) {
            HandOn(buffer.get(), static_cast<std::size_t>(got), isStdOut);
        }
        end.handingOn.store(false, std::memory_order_release);
        if (got > 0 || (got < 0 && readError == EINTR)) {
            continue;
        }
        if (got == 0 || readError != EAGAIN) {
            break;  // the pipe has ended
        }
        pollfd fds[2] = {{end.fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (!WaitForEvent(fds, 2, -1) || fds[1].revents != 0) {
            break;
        }
    }
    end.open.store(false, std::memory_order_release);
}

void ConsoleRedirector::HandOn(const char* bytes, std::size_t size, bool isStdOut) {
    if (isStdOut) {
        OnChildStdOutRead(std::string_view(bytes, size));
        return;
    }
    std::vector<std::string_view> pieces;
    CutIntoPieces(std::string_view(bytes, size), pieces);
    for (std::string_view piece : pieces) {
        OnChildStdErr(std::string(piece));
    }
}

void ConsoleRedirector::CutIntoPieces(std::string_view bytes,
                                      std::vector<std::string_view>& pieces) const {
    pieces.reserve(pieces.size() + bytes.size() / kPieceMax + 1);
    // Pieces are texts: an embedded NUL ends the piece, and what follows it up to the piece's
    // end is dropped. One that ends before its first byte carries nothing and is not handed on.
    // The NULs are looked for once over the whole read, which usually has none.
    const char* const end = bytes.data() + bytes.size();
    const char* nul = static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size()));
    for (const char* at = bytes.data(); at < end;
         at += std::min<std::size_t>(kPieceMax, end - at)) {
        const char* pieceEnd = at + std::min<std::size_t>(kPieceMax, end - at);
        if (nul != nullptr && nul < at) {
            nul = static_cast<const char*>(std::memchr(at, '\0', end - at));
        }
        if (nul != nullptr && nul < pieceEnd) {
            pieceEnd = nul;
        }
        if (pieceEnd != at) {
            pieces.emplace_back(at, static_cast<std::size_t>(pieceEnd - at));
        }
    }
}

void ConsoleRedirector::OnChildStdOutRead(std::string_view bytes) {
    std::vector<std::string_view> pieces;
    CutIntoPieces(bytes, pieces);
    if (!pieces.empty()) {
        OnChildStdOutPieces(pieces);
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
    // Collected at once: an ended child must not wait as a zombie for the next start or the end
    // of the program. The end stays known to EndOfChild.
    CollectChild();
    AwaitDrainedOutput();
    OnChildTerminate();
}

void ConsoleRedirector::AwaitDrainedOutput() const {
    // Everything the child wrote before it ended is in the pipes by now. Once a pipe is empty
    // and its reader holds nothing more, the last of it has been handed on, and the end can be
    // told after it. After Close's wake-up the readers end at once, which counts as drained.
    const auto deadline = std::chrono::steady_clock::now() + kDrainWait;
    while (!(Drained(stdOut_) && Drained(stdErr_)) && std::chrono::steady_clock::now() < deadline) {
        SleepFor(kDrainCheck);
    }
}

}  // namespace tolvar
