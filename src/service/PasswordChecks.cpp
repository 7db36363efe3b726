#include "service/PasswordChecks.h"

namespace tolvar {

PasswordChecks::~PasswordChecks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PasswordChecks::Run(std::function<void()> check) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(check));
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Loop(); });
        }
    }
    wake_.notify_one();
}

void PasswordChecks::Loop() {
    for (;;) {
        std::function<void()> check;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            check = std::move(waiting_.front());
            waiting_.pop_front();
        }
        check();
    }
}

}  // namespace tolvar
