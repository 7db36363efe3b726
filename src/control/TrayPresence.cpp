#include "control/TrayPresence.h"

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

TrayPresence::Notice TrayPresence::ServerChanged(const ServerState& state, bool windowInView,
                                                 bool serviceRuns) {
    phase_ = state.phase;
    if (state.phase != ServerState::Phase::kEnded || state.run == toldEndOf_) {
        return {};
    }
    toldEndOf_ = state.run;
    return {RouteFor(windowInView, serviceRuns), "eserver " + DescribeServerState(state)};
}

TrayPresence::Notice TrayPresence::RestartGivenUp(const std::string& text, bool windowInView,
                                                  bool serviceRuns) const {
    return {RouteFor(windowInView, serviceRuns), text};
}

bool TrayPresence::Minimized() {
    // Without a notification area the window stays on the task bar, its only way back.
    if (!options_.trayExists) {
        return false;
    }
    hidden_ = true;
    return true;
}

bool TrayPresence::CloseHides() const {
    return !hidden_ && options_.closeToTray && IconShown();
}

TrayPresence::Notice TrayPresence::HiddenByClose(bool serviceRuns) {
    hidden_ = true;
    if (closeTold_) {
        return {};
    }
    closeTold_ = true;
    return {RouteFor(false, serviceRuns), kClosedToTrayText};
}

bool TrayPresence::IconShown() const {
    if (!options_.trayExists) {
        return false;
    }
    const bool serverToShow =
        phase_ == ServerState::Phase::kRunning || phase_ == ServerState::Phase::kEnded;
    return hidden_ || (options_.whileRunning && serverToShow);
}

TrayPresence::Mark TrayPresence::IconMark() const {
    switch (phase_) {
        case ServerState::Phase::kRunning:
            return Mark::kRunning;
        case ServerState::Phase::kEnded:
            return Mark::kEnded;
        case ServerState::Phase::kNotStarted:
        case ServerState::Phase::kStopped:
            break;
    }
    return Mark::kStopped;
}

std::string TrayPresence::Tip(const std::string& stateLine, int clients) const {
    std::string tip = std::string(kTip) + ": " + stateLine;
    // The count of the latest answer is worth a glance only while the server still runs.
    if (clients >= 0 && phase_ == ServerState::Phase::kRunning) {
        tip +=
            ", " + std::to_string(clients) + " " + LanguageText(language_text::kClients, "clients");
    }
    return tip;
}

TrayPresence::Route TrayPresence::RouteFor(bool windowInView, bool serviceRuns) const {
    // A window in view with no icon beside it shows the state itself.
    const bool icon = IconShown();
    if (windowInView && !hidden_ && !icon) {
        return Route::kNone;
    }
    if (serviceRuns) {
        return Route::kDesktop;
    }
    // A balloon needs the icon it comes from.
    return icon ? Route::kBalloon : Route::kNone;
}

}  // namespace tolvar
