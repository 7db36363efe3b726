#include "system/HeldTerminationSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tolvar {
namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void HeldTerminationSignals::Hold() {
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void HeldTerminationSignals::Release() {
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

HeldTerminationSignals::HeldTerminationSignals(QObject* parent) : QObject(parent) {
    // Held here as well, should the program not have held them yet: a signalfd sees only what
    // stays pending.
    Hold();
    const sigset_t set = TerminationSet();
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &HeldTerminationSignals::Drain);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    delete notifier_;
    if (fd_ >= 0) {
        close(fd_);
    }
}

void HeldTerminationSignals::Drain() {
    signalfd_siginfo infos[8];
    for (;;) {
        const ssize_t got = read(fd_, infos, sizeof infos);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof infos[0]); ++i) {
            Q_EMIT Received(static_cast<int>(infos[i].ssi_signo));
        }
    }
}

}  // namespace tolvar
