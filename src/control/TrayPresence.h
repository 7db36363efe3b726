#pragma once

#include <string>

#include "console/ServerState.h"

namespace tolvar {

// What the notification-area icon shows and offers, and what the window does with it: whether
// the icon is there, its mark and tip, which menu items can be chosen, whether a close hides the
// window into the icon, and how an end of eserver is told. Plain rules, so the icon and the
// desktop's notification service stay thin. Captions carry the language library's "#id".
class TrayPresence {
  public:
    enum class Mark { kStopped, kRunning, kEnded };
    // How a message reaches the operator: the desktop's notification service, the icon's own
    // balloon where no such service runs, or not at all (the window in view says it).
    enum class Route { kNone, kDesktop, kBalloon };

    struct Options {
        bool trayExists = false;
        // The icon stays while eserver runs (or has ended by itself), also with the window open.
        bool whileRunning = true;
        // The close box hides the window into that icon instead of ending the program.
        bool closeToTray = true;
    };
    struct Notice {
        Route route = Route::kNone;
        std::string text;
    };

    static constexpr char kTip[] = "Tolvar Control";
    static constexpr char kRestoreCaption[] = "&Restore#202";
    static constexpr char kHideCaption[] = "&Hide#203";
    static constexpr char kStartCaption[] = "S&tart#204";
    static constexpr char kStopCaption[] = "Sto&p#205";
    static constexpr char kConsoleCaption[] = "&Console#206";
    static constexpr char kQuitCaption[] = "&Quit#207";
    static constexpr char kClosedToTrayText[] =
        "Tolvar-Control keeps running in the notification area. Choose Quit in the icon's menu "
        "or press Ctrl+Q to end it.#208";

    void SetOptions(const Options& options) { options_ = options; }
    const Options& GetOptions() const { return options_; }

    // The server's state has changed. An end nobody asked for is told once per run, where the
    // operator may not be looking at the window; `serviceRuns` says whether the desktop's
    // notification service answers.
    Notice ServerChanged(const ServerState& state, bool windowInView, bool serviceRuns);
    // The restart rule gave up on a server that keeps ending.
    Notice RestartGivenUp(const std::string& text, bool windowInView, bool serviceRuns) const;

    // The window was minimized: true when it goes into the icon (and leaves the task bar).
    bool Minimized();
    // The window came back out of the icon.
    void Restored() { hidden_ = false; }
    // The Hide item: the window waits in the icon.
    void Hid() { hidden_ = true; }
    // The close box: true when the window hides into the icon instead of closing; then
    // `HiddenByClose` says so, the first time only.
    bool CloseHides() const;
    Notice HiddenByClose(bool serviceRuns);
    bool Hidden() const { return hidden_; }

    bool IconShown() const;
    Mark IconMark() const;
    // "Tolvar Control: <state>", with the clients of the latest answer while eserver runs.
    std::string Tip(const std::string& stateLine, int clients) const;
    const char* ShowHideCaption() const { return hidden_ ? kRestoreCaption : kHideCaption; }
    bool StartEnabled() const { return phase_ != ServerState::Phase::kRunning; }
    bool StopEnabled() const { return phase_ == ServerState::Phase::kRunning; }

  private:
    Route RouteFor(bool windowInView, bool serviceRuns) const;

    Options options_;
    ServerState::Phase phase_ = ServerState::Phase::kNotStarted;
    bool hidden_ = false;
    // The run whose own end was told, so it is told once.
    unsigned toldEndOf_ = 0;
    bool closeTold_ = false;
};

}  // namespace tolvar
