#include "control/ServerControl.h"

#include "console/Session.h"

namespace tolvar {

ServerControl::ServerControl(Session* session, const ExecutableChoice& executable,
                             SettingsStore& settings, OperatorUi& ui, Hooks hooks)
    : session_(session),
      hooks_(std::move(hooks)),
      runner_(session, executable, settings, ui, RunnerHooks()),
      watcher_(settings, ui, WatcherSteps()) {}

ServerRunner::Hooks ServerControl::RunnerHooks() {
    ServerRunner::Hooks hooks;
    hooks.saveSettings = [this] { hooks_.saveSettings(); };
    hooks.switched = [this](bool started) { hooks_.switched(started); };
    hooks.endTold = [this](const std::string& text) { hooks_.endTold(text); };
    hooks.started = [this] {
        if (hooks_.stayConnected()) {
            watcher_.Arm();
        }
    };
    hooks.halted = [this] { watcher_.Stop(); };
    hooks.leave = [this] { hooks_.leave(); };
    hooks.mayStart = [this] { return !hooks_.mayStart || hooks_.mayStart(); };
    hooks.gaveUp = [this] {
        if (hooks_.gaveUp) {
            hooks_.gaveUp();
        }
    };
    return hooks;
}

AddressWatcher::Steps ServerControl::WatcherSteps() {
    AddressWatcher::Steps steps;
    steps.shownAddress = [this] { return hooks_.shownAddress(); };
    steps.showAddress = [this](const std::string& address) { hooks_.showAddress(address); };
    steps.takeAddress = [this](const std::string& address) { hooks_.takeAddress(address); };
    // Only the server stops: the buttons stay, and the restart that follows is no operator's.
    steps.stopServer = [this] {
        if (session_ != nullptr) {
            session_->QuitServer();
        }
    };
    steps.startServer = [this] { runner_.Start(); };
    return steps;
}

}  // namespace tolvar
