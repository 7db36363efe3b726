#include "netenv/AddressWatch.h"

#include "netenv/AddressDetection.h"
#include "netenv/DialPlan.h"

namespace tolvar {

WatchAction DecideWatchAction(const std::string& detected, const std::string& shown) {
    if (detected == shown) {
        return WatchAction::kRearm;
    }
    return detected == kNoAddress ? WatchAction::kStopAndRearm : WatchAction::kStopAndRestart;
}

bool AddressWatch::Run(std::function<void()> finished) {
    if (running_) {
        return false;
    }
    running_ = true;
    finished_ = std::move(finished);
    const unsigned look = ++look_;
    steps_.detect([this, look](const std::string& detected) { Detected(look, detected); });
    return true;
}

void AddressWatch::Cancel() {
    running_ = false;
    ++look_;
}

void AddressWatch::Detected(unsigned look, const std::string& detected) {
    if (!Current(look)) {
        return;
    }
    if (detected != kNoAddress) {
        Decide(look, detected);
        return;
    }
    // No route is taken for a dropped connection: dial again if there is something to dial,
    // and look once more whatever came of it.
    const auto detectAgain = [this, look] {
        if (!Current(look)) {
            return;
        }
        steps_.detect([this, look](const std::string& again) { Decide(look, again); });
    };
    const std::string entry = steps_.storedEntry();
    if (IsDialEntry(entry)) {
        steps_.dial(entry, detectAgain);
    } else {
        detectAgain();
    }
}

void AddressWatch::Decide(unsigned look, const std::string& detected) {
    if (!Current(look)) {
        return;
    }
    const WatchAction action = DecideWatchAction(detected, steps_.shownAddress());
    if (action != WatchAction::kRearm) {
        // The stop waits in a modal loop of its own, in which the look may have been ended.
        steps_.stopServer();
        if (!Current(look)) {
            return;
        }
    }
    if (action == WatchAction::kStopAndRestart) {
        steps_.takeAddress(detected);
        running_ = false;
        steps_.startServer();
    } else {
        running_ = false;
        steps_.rearm();
    }
    Finish();
}

void AddressWatch::Finish() {
    std::function<void()> finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) {
        finished();
    }
}

}  // namespace tolvar
