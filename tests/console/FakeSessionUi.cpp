#include "FakeSessionUi.h"

#include <thread>

namespace tolvar::test {

void FakeSessionUi::ShowErrorText(const std::string& text, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (stop.stop_requested()) {
        ++refusedCalls_;
        return;
    }
    errorBoxes_.push_back(text);
    changed_.notify_all();
    changed_.wait(lock, stop, [&] { return !holdBoxes_; });
}

void FakeSessionUi::DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                                  std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (stop.stop_requested()) {
        ++refusedCalls_;
        return;
    }
    ++deliveryCalls_;
    if (!changed_.wait(lock, stop, [&] { return !holdDeliveries_; })) {
        return;  // called off while "the user-interface thread" was busy: deliver nothing
    }
    lock.unlock();
    DeliverTo(receiver, answer);
}

void FakeSessionUi::RunStoppingDialog(const std::function<bool()>& serverRunning) {
    std::unique_lock lock(mutex_);
    std::chrono::milliseconds comeUpDelay = comeUpDelay_;
    lock.unlock();
    std::this_thread::sleep_for(comeUpDelay);
    lock.lock();
    showing_ = true;
    closeRequested_ = false;
    escapePressed_ = false;
    DialogRun run;
    lock.unlock();
    if (!serverRunning()) {
        run.closedAtOnce = true;
        lock.lock();
    } else {
        lock.lock();
        changed_.wait(lock, [&] { return closeRequested_ || escapePressed_; });
        run.closedByRequest = closeRequested_;
        run.escaped = escapePressed_;
    }
    showing_ = false;
    dialogRuns_.push_back(run);
}

void FakeSessionUi::CloseStoppingDialog() {
    std::lock_guard lock(mutex_);
    if (showing_) {
        closeRequested_ = true;
        changed_.notify_all();
    }
}

void FakeSessionUi::ShowApplicationMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    appMessages_.push_back(text);
}

void FakeSessionUi::HoldBoxes(bool hold) {
    std::lock_guard lock(mutex_);
    holdBoxes_ = hold;
    changed_.notify_all();
}

void FakeSessionUi::HoldDeliveries(bool hold) {
    std::lock_guard lock(mutex_);
    holdDeliveries_ = hold;
    changed_.notify_all();
}

void FakeSessionUi::SetDialogComeUpDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    comeUpDelay_ = delay;
}

bool FakeSessionUi::PressEscape() {
    std::lock_guard lock(mutex_);
    if (!showing_) {
        return false;
    }
    escapePressed_ = true;
    changed_.notify_all();
    return true;
}

std::vector<std::string> FakeSessionUi::ErrorBoxes() const {
    std::lock_guard lock(mutex_);
    return errorBoxes_;
}

std::vector<std::string> FakeSessionUi::AppMessages() const {
    std::lock_guard lock(mutex_);
    return appMessages_;
}

std::vector<FakeSessionUi::DialogRun> FakeSessionUi::DialogRuns() const {
    std::lock_guard lock(mutex_);
    return dialogRuns_;
}

bool FakeSessionUi::DialogShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

int FakeSessionUi::DeliveryCalls() const {
    std::lock_guard lock(mutex_);
    return deliveryCalls_;
}

int FakeSessionUi::RefusedCalls() const {
    std::lock_guard lock(mutex_);
    return refusedCalls_;
}

}  // namespace tolvar::test
