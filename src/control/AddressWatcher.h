#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "config/SettingsStore.h"
#include "netenv/AddressWatch.h"
#include "netenv/DetectionBackEnds.h"

namespace tolvar {

class DialupRunner;
class OperatorUi;

// The public address: Detect at the operator's request, and the watch that, while it is armed,
// looks every AddressCheckInterval, dials the stored entry again when the route is gone, and
// restarts eserver under a new address. One detection or look at a time; the answers come on
// the event loop, so nothing waits for the network in a handler.
class AddressWatcher {
  public:
    static constexpr char kNoPublicIpMessage[] = "No public IP detected!";

    // What the watcher works on; each is called on the thread of its events.
    struct Steps {
        // The address eserver announces now.
        std::function<std::string()> shownAddress;
        // Detect found `address`: it is shown, the file gets it with the next save.
        std::function<void(const std::string& address)> showAddress;
        // The watch found a new `address`: shown and written as thisIP.
        std::function<void(const std::string& address)> takeAddress;
        // Stops eserver (when it runs), without switching anything else.
        std::function<void()> stopServer;
        // Starts eserver again with the new address; the start arms the watch again itself.
        std::function<void()> startServer;
    };

    // `settings` and `ui` outlive the watcher.
    AddressWatcher(SettingsStore& settings, OperatorUi& ui, Steps steps);
    ~AddressWatcher();
    AddressWatcher(const AddressWatcher&) = delete;
    AddressWatcher& operator=(const AddressWatcher&) = delete;

    // Detect: shows the detected address, or says that none was found. False, and nothing asked,
    // while a detection or a look runs.
    bool Detect();
    // The next look comes after AddressCheckInterval, as it stands now.
    void Arm();
    // Disarms the watch; a look still on its way ends where it is, so it starts nothing.
    void Stop();
    bool Armed() const { return timer_.isActive(); }
    // True while Detect or a look runs.
    bool Busy() const { return busy_; }
    // Puts other sources under the detection, for tests that replay recorded answers.
    void UseDetectionBackEnds(std::unique_ptr<DetectionBackEnds> backEnds);

  private:
    AddressWatchSteps WatchSteps();
    void Look();
    void DetectAddress(std::function<void(const std::string&)> done);
    void Dial(const std::string& entry, std::function<void()> dialled);

    SettingsStore& settings_;
    OperatorUi& ui_;
    Steps steps_;
    QTimer timer_;
    bool busy_ = false;
    // Detection and dialling answer on the event loop. The watch is declared before its
    // sources, so it outlives them and none of them answers into a watch that is gone.
    AddressWatch watch_;
    std::unique_ptr<DetectionBackEnds> detection_;
    std::unique_ptr<DialupRunner> dialer_;
};

}  // namespace tolvar
