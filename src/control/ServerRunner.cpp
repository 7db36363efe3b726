#include "control/ServerRunner.h"

#include "config/SettingValue.h"
#include "console/Session.h"
#include "control/ExecutableChoice.h"
#include "control/LogClearing.h"
#include "control/OperatorUi.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

ServerRunner::ServerRunner(Session* session, const ExecutableChoice& executable,
                           SettingsStore& settings, OperatorUi& ui, Hooks hooks)
    : session_(session),
      executable_(executable),
      settings_(settings),
      ui_(ui),
      hooks_(std::move(hooks)) {
    restartWait_.setSingleShot(true);
    QObject::connect(&restartWait_, &QTimer::timeout, &restartWait_, [this] { Start(); });
}

void ServerRunner::OperatorStart() {
    // The operator's own start: earlier crashes no longer count towards giving up.
    restarts_.Reset();
    restartWait_.stop();
    // eserver reads the file only at its start, so it must hold what the operator sees.
    hooks_.saveSettings();
    Start();
}

void ServerRunner::Start() {
    if (hooks_.mayStart && !hooks_.mayStart()) {
        // Nothing of the folder is touched, not even the log, and nothing claims it runs.
        hooks_.switched(false);
        hooks_.halted();
        return;
    }
    hooks_.endTold("");
    // A service keeps eserver, its log and its executable in a folder of its own.
    if (RunsHere(session_)) {
        ClearLogIfRequested(settings_, kServerLogFile);
        if (!executable_.ChosenExists()) {
            ui_.ProgramMessage(kServerGoneMessage);
            Leave();
            return;
        }
    }
    if (session_ != nullptr) {
        session_->LaunchServer();
    }
    // Also after a failed launch, which has said so itself: Stop then only switches back.
    hooks_.switched(true);
    hooks_.started();
}

void ServerRunner::Stop() {
    restarts_.Reset();
    restartWait_.stop();
    if (session_ != nullptr) {
        session_->QuitServer();
    }
    hooks_.switched(false);
    hooks_.halted();
}

void ServerRunner::Leave() {
    restartWait_.stop();
    hooks_.halted();
    hooks_.saveSettings();
    // The closing sequence saves once more and stops a running eserver.
    hooks_.leave();
}

void ServerRunner::OnServerStateChanged() {
    if (session_ == nullptr) {
        return;
    }
    const ServerState state = session_->State();
    // A service's server runs and stops also without this window: it may run already when the
    // window connects, or another client stops it. The buttons follow what the service tells.
    const bool elsewhere = !RunsHere(session_);
    if (state.phase == ServerState::Phase::kRunning) {
        if (elsewhere) {
            hooks_.switched(true);
        }
        hooks_.endTold("");
        return;
    }
    if (elsewhere && state.phase != ServerState::Phase::kEnded) {
        hooks_.switched(false);
        hooks_.halted();
        return;
    }
    if (state.phase != ServerState::Phase::kEnded || state.run == endToldFor_) {
        return;
    }
    endToldFor_ = state.run;
    // Nobody asked it to end: nothing may go on saying it runs.
    hooks_.switched(false);
    hooks_.halted();
    std::string text = LanguageText(language_text::kEndedByItself, kEndedBarText) + " (" +
                       DescribeChildEnd(state.end) + ").";
    // A service restarts eserver under its own rule; a second one here would start it twice.
    if (RunsHere(session_) && AutoRestartWanted()) {
        if (const auto delay = restarts_.OnUnexpectedEnd(RestartPolicy::Clock::now())) {
            restartWait_.start(static_cast<int>(delay->count()));
            text += " " + LanguageText(language_text::kRestartingIn, "Restarting in %1 s.",
                                       std::to_string((delay->count() + 999) / 1000));
        } else {
            hooks_.endTold(text);
            if (hooks_.gaveUp) {
                hooks_.gaveUp();
            }
            ui_.PageMessage(kRestartGivenUpMessage);
            return;
        }
    }
    hooks_.endTold(text);
}

bool ServerRunner::AutoRestartWanted() const {
    const IniFile& ini = settings_.Read();
    const std::string* stored = ini.Find(setting::kAutoRestart.section, setting::kAutoRestart.key);
    if (stored == nullptr || stored->empty()) {
        return autoRestartByDefault_ || setting::kAutoRestart.DefaultOn();
    }
    return ReadFlag(ini, setting::kAutoRestart);
}

}  // namespace tolvar
