#pragma once

#include <QTimer>
#include <functional>
#include <string>

#include "config/SettingsStore.h"
#include "console/RestartPolicy.h"

namespace tolvar {

class ExecutableChoice;
class OperatorUi;
class Session;

// Starts and stops eserver, and starts it again after it ended by itself when the settings ask
// for that ([Control] autoRestart), under the restart rule. What became of the server is told
// through the hooks, so a window switches its buttons and a program without one only carries
// on. The settings eserver reads are written by whoever edits them: the operator's start runs
// the saveSettings hook first.
class ServerRunner {
  public:
    static constexpr char kServerGoneMessage[] =
        "eserver must be in the same directory!\nTolvar Controll will exit now";
    static constexpr char kEndedBarText[] = "eserver ended by itself";
    static constexpr char kRestartGivenUpMessage[] =
        "eserver ended by itself five times within ten minutes; it is not started again "
        "automatically.";

    struct Hooks {
        // Writes the edited settings to the file that eserver reads at its start.
        std::function<void()> saveSettings;
        // eserver was started (true; also after a failed launch, which has said so itself) or
        // is stopped (false).
        std::function<void(bool started)> switched;
        // The text that tells of an end nobody asked for; empty once there is none to tell.
        std::function<void(const std::string& text)> endTold;
        // After every start: the address watch is armed here when it is wanted.
        std::function<void()> started;
        // eserver was stopped or ended by itself, or the program leaves: the watch ends here.
        std::function<void()> halted;
        // The program ends, as after Exit: its closing sequence stops a running eserver.
        std::function<void()> leave;
        // The restart rule gave up on a server that keeps ending: called before the box that
        // says so, so an operator away from the window hears of it too. May be empty.
        std::function<void()> gaveUp;
        // Before every start: false keeps eserver from starting (the hook has said why), as
        // when another program serves the folder. May be empty: every start goes ahead.
        std::function<bool()> mayStart;
    };

    // `session` (null for a page that stands alone), `executable` and `ui` outlive the runner.
    // `settings` outlives the runner.
    ServerRunner(Session* session, const ExecutableChoice& executable, SettingsStore& settings,
                 OperatorUi& ui, Hooks hooks);

    // The operator's Start: earlier crashes no longer count, the settings are saved, then Start.
    void OperatorStart();
    // Clears the log when asked to, starts eserver if its executable is there, and switches to
    // started; without the executable the program ends. Also the address watch's restart.
    void Start();
    // Stops eserver when it runs and switches back.
    void Stop();
    // Exit: nothing is restarted any more, the watch ends, the settings are saved, and the
    // program ends.
    void Leave();
    // The session's state has changed: an end nobody asked for switches to stopped, is told,
    // and may lead to a restart. Called on the thread of the runner's events.
    void OnServerStateChanged();

    // The limits of the restart rule (tests shorten them).
    void SetRestartLimits(const RestartPolicy::Limits& limits) {
        restarts_ = RestartPolicy(limits);
    }
    bool RestartPending() const { return restartWait_.isActive(); }
    // Whether a file without the autoRestart key (or with it empty) asks for the restart: a
    // service that nobody watches restarts unless told not to, the window only when told to.
    void SetAutoRestartByDefault(bool on) { autoRestartByDefault_ = on; }

  private:
    bool AutoRestartWanted() const;

    Session* session_;
    const ExecutableChoice& executable_;
    SettingsStore& settings_;
    OperatorUi& ui_;
    Hooks hooks_;
    QTimer restartWait_;
    RestartPolicy restarts_;
    bool autoRestartByDefault_ = false;
    // The run whose own end was told, so each end is told once.
    unsigned endToldFor_ = 0;
};

}  // namespace tolvar
