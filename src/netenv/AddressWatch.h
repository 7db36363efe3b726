#pragma once

#include <functional>
#include <string>

namespace tolvar {

// What one look of the address watch ends with, given the detected and the shown address.
enum class WatchAction {
    kRearm,           // nothing changed: look again later
    kStopAndRearm,    // the connection is gone: stop the server, look again later
    kStopAndRestart,  // a new address: stop, take the address, start again
};

WatchAction DecideWatchAction(const std::string& detected, const std::string& shown);

// The pieces one look of the watch works with. `detect` and `dial` may answer later; each
// calls its continuation once (and shows its own messages first).
struct AddressWatchSteps {
    std::function<void(std::function<void(const std::string& detected)>)> detect;
    std::function<std::string()> storedEntry;  // [Control] entry, empty when none
    std::function<void(const std::string& entry, std::function<void()> dialled)> dial;
    std::function<std::string()> shownAddress;
    std::function<void()> stopServer;
    std::function<void(const std::string& address)> takeAddress;  // shown and written as thisIP
    std::function<void()> startServer;                            // arms the watch again itself
    std::function<void()> rearm;
};

// One look of the watch: detect; when the route is gone, dial the stored entry (if there is
// one to dial) and detect again; then keep, stop, or stop and restart with the new address.
class AddressWatch {
  public:
    explicit AddressWatch(AddressWatchSteps steps) : steps_(std::move(steps)) {}

    // Starts a look; `finished` runs when it has ended (not after Cancel). Refused (false)
    // while a look runs.
    bool Run(std::function<void()> finished);
    bool Running() const { return running_; }
    // Ends a running look where it is: answers still to come are dropped.
    void Cancel();

  private:
    void Detected(unsigned look, const std::string& detected);
    void Decide(unsigned look, const std::string& detected);
    void Finish();
    bool Current(unsigned look) const { return running_ && look == look_; }

    AddressWatchSteps steps_;
    std::function<void()> finished_;
    bool running_ = false;
    unsigned look_ = 0;
};

}  // namespace tolvar
