#include "service/PostedWork.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tolvar {

PostedWork::PostedWork() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { RunPosted(); });
    }
}

PostedWork::~PostedWork() {
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PostedWork::Post(std::function<void()> work) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = posted_.empty();
        posted_.push_back(std::move(work));
    }
    // One wake-up for a batch: the queue was empty, so nobody has been woken for it yet.
    if (wake && fd_ >= 0) {
        const std::uint64_t one = 1;
        const ssize_t written = ::write(fd_, &one, sizeof one);
        static_cast<void>(written);
    }
}

void PostedWork::RunPosted() {
    // The counter first, then the queue: work posted after the swap wakes again.
    std::uint64_t count = 0;
    const ssize_t read = ::read(fd_, &count, sizeof count);
    static_cast<void>(read);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    for (std::function<void()>& work : batch) {
        work();
    }
}

}  // namespace tolvar
