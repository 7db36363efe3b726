#include "system/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace tolvar {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler; -1 while no object listens.
std::atomic<int> gWriteFd{-1};

// Runs on whichever thread the signal hits, between any two instructions: it may only do what
// is safe there, so it writes one byte and leaves errno as it found it. A full pipe drops the
// byte, which loses nothing: the window thread has a signal to read already.
void OnSignal(int signal) {
    const int saved = errno;
    const int fd = gWriteFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        const ssize_t ignored = write(fd, &number, 1);
        static_cast<void>(ignored);
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    if (gWriteFd.load() >= 0 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    gWriteFd.store(writeFd_);
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on by themselves: the rest of the program need not expect EINTR.
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        installed_ = sigaction(kSignals[i], &action, &previous_[i]) == 0 && installed_;
    }
}

TerminationSignals::~TerminationSignals() {
    if (readFd_ < 0) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    gWriteFd.store(-1);
    delete notifier_;
    close(readFd_);
    close(writeFd_);
}

void TerminationSignals::Drain() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t got = read(readFd_, numbers, sizeof numbers);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            Q_EMIT Received(numbers[i]);
        }
    }
}

}  // namespace tolvar
