#pragma once

#include <functional>
#include <string>

#include "control/AddressWatcher.h"
#include "control/ServerRunner.h"

namespace tolvar {

class ExecutableChoice;
class OperatorUi;
class Session;

// eserver with its address watch: the runner's every start arms the watch when Stay connected
// is set, every stop and end disarms it, and a new address stops eserver and starts it again
// through the runner. Whoever holds it supplies the settings and shows what happens, a window as
// a program without one.
class ServerControl {
  public:
    struct Hooks {
        // See ServerRunner::Hooks.
        std::function<void()> saveSettings;
        std::function<void(bool started)> switched;
        std::function<void(const std::string& text)> endTold;
        std::function<void()> leave;
        std::function<void()> gaveUp;    // may be empty
        std::function<bool()> mayStart;  // may be empty
        // Whether the address is watched while eserver runs (Stay connected).
        std::function<bool()> stayConnected;
        // See AddressWatcher::Steps.
        std::function<std::string()> shownAddress;
        std::function<void(const std::string& address)> showAddress;
        std::function<void(const std::string& address)> takeAddress;
    };

    // `session` (null for a page that stands alone), `executable` and `ui` outlive it.
    ServerControl(Session* session, const ExecutableChoice& executable, SettingsStore& settings,
                  OperatorUi& ui, Hooks hooks);

    ServerRunner& Runner() { return runner_; }
    AddressWatcher& Watcher() { return watcher_; }

  private:
    ServerRunner::Hooks RunnerHooks();
    AddressWatcher::Steps WatcherSteps();

    Session* session_;
    Hooks hooks_;
    ServerRunner runner_;
    AddressWatcher watcher_;
};

}  // namespace tolvar
