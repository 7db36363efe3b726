#include "service/ServerService.h"

#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <cerrno>
#include <ctime>

#include "config/AnswerWaitSetting.h"
#include "config/SettingValue.h"
#include "monitor/ParseGAnswer.h"
#include "service/ServiceCommandLine.h"
#include "service/ServiceLog.h"
#include "system/SystemdNotifier.h"

namespace tolvar {
namespace {

// How long the end of a server that is gone may take to reach the session's state.
constexpr qint64 kEndNoticeWaitMs = 2000;

bool FileMissing(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace

ServerService::ServerService(SettingsStore& settings, ServerExePath& serverExe,
                             const ServiceLog& log, SystemdNotifier& notifier, std::string folder)
    : settings_(settings),
      serverExe_(serverExe),
      log_(log),
      notifier_(notifier),
      folder_(std::move(folder)),
      executable_(&serverExe_),
      ui_(log, kStopLimit),
      session_(ui_, serverExe_),
      control_(&session_, executable_, settings_, ui_, ControlHooks()),
      turns_(session_, ServerSession::kDefaultAnswerWaitLimit + kTurnGiveUpMargin) {
    connect(&ui_, &ServiceSessionUi::StateChanged, this, &ServerService::OnStateChanged);
    connect(&statsTimer_, &QTimer::timeout, this, &ServerService::AskStats);
    connect(&watchdogTimer_, &QTimer::timeout, this, [this] { notifier_.Watchdog(); });
}

// The turns go first of the members that take answers, so no answer reaches a service that is
// going.
ServerService::~ServerService() = default;

ServerControl::Hooks ServerService::ControlHooks() {
    ServerControl::Hooks hooks;
    hooks.saveSettings = [this] { SaveSettings(); };
    hooks.switched = [this](bool) { TellStatus(); };
    hooks.endTold = [this](const std::string& text) {
        endText_ = text;
        if (!text.empty()) {
            log_.Warning(text);
        }
        TellStatus();
    };
    // Only the runner leaves by itself, when the executable has gone; a stop leaves through it
    // too, with stopping_ set.
    hooks.leave = [this] { Finish(stopping_ ? kServiceExitOk : kServiceExitNoExecutable); };
    hooks.gaveUp = [this] {
        gaveUp_ = true;
        TellStatus();
    };
    hooks.stayConnected = [this] { return current_.stayConnected; };
    hooks.shownAddress = [this] { return ReadText(settings_.Read(), setting::kThisIp); };
    // Without a window nobody applies a shown address later: it is taken at once.
    hooks.showAddress = [this](const std::string& address) { TakeAddress(address); };
    hooks.takeAddress = [this](const std::string& address) { TakeAddress(address); };
    return hooks;
}

void ServerService::Start() {
    log_.Info("tolvard serves " + folder_);
    if (FileMissing(settings_.Path())) {
        log_.Info("no \"" + FileNameOf(settings_.Path()) +
                  "\" here: every setting has its default, and the start writes the file");
    } else if (settings_.Unreadable()) {
        log_.Error(UnreadableSettingsMessage(FileNameOf(settings_.Path())) +
                   " The service goes on with every setting's default and leaves the file as it "
                   "is.");
    }
    current_ = ReadServiceSettings(settings_.Read());
    session_.Log().SetMaxLines(static_cast<std::size_t>(current_.consoleLines));
    answerWaitLimit_ = ReadAnswerWaitLimit(settings_);
    session_.SetAnswerWaitLimit(answerWaitLimit_);
    turns_.SetGiveUp(answerWaitLimit_ + kTurnGiveUpMargin);
    control_.Runner().SetAutoRestartByDefault(true);
    // The start of the Server page's Start button: the settings are written first.
    control_.Runner().OperatorStart();
    if (finished_) {
        return;
    }
    notifier_.Ready(StatusText());
    ApplyStatsPeriod();
    const std::chrono::microseconds watchdog = notifier_.WatchdogInterval();
    if (watchdog.count() > 0) {
        // Served by the event loop itself: a loop that hangs stops the pings.
        const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(watchdog / 2);
        watchdogTimer_.start(
            std::max<std::chrono::milliseconds>(half, std::chrono::milliseconds(1)));
        notifier_.Watchdog();
    }
}

void ServerService::OnSignal(int signal) {
    switch (signal) {
        case SIGTERM:
            Stop("SIGTERM");
            break;
        case SIGINT:
            Stop("SIGINT");
            break;
        case SIGHUP:
            Reload();
            break;
        default:
            break;
    }
}

void ServerService::SaveSettings() {
    // What the file holds now is what is written back: nobody edits the values here, so a save
    // only adds what a first run lacks and the repairs the Server page would make.
    if (!LoadBasicSettings(settings_, saveState_, basic_)) {
        return;
    }
    const BasicSettingsSaveResult result =
        SaveBasicSettings(settings_, basic_, serverExe_.Get(), saveState_);
    if (!result.pageMessage.empty()) {
        log_.Warning(result.pageMessage);
    }
}

void ServerService::TakeSavedSettings(const ServerSettings& basic, const std::string& executable) {
    basic_ = basic;
    // The start saves the executable it runs: an empty name keeps the one found in the folder.
    if (!executable.empty()) {
        serverExe_.Set(executable);
    }
    const bool stayed = current_.stayConnected;
    current_.stayConnected = basic.stayConnected;
    if (stayed != current_.stayConnected && session_.IsRunning() && !stopping_) {
        if (current_.stayConnected) {
            control_.Watcher().Arm();
        } else {
            control_.Watcher().Stop();
        }
    }
}

void ServerService::TakeAddress(const std::string& address) {
    const SettingsSaveOutcome outcome = settings_.Save(
        saveState_, [&](IniFile& ini) { WriteText(ini, setting::kThisIp, address); });
    if (!outcome.pageMessage.empty()) {
        log_.Warning(outcome.pageMessage);
    }
    log_.Info("the public address is " + address);
}

void ServerService::OnStateChanged() {
    control_.Runner().OnServerStateChanged();
    const ServerState state = session_.State();
    if (state == lastState_) {
        return;
    }
    if (state.phase == ServerState::Phase::kRunning && state.run != lastState_.run) {
        log_.Info("eserver started: " + serverExe_.Get() + " (run " + std::to_string(state.run) +
                  ")");
    } else if (state.phase == ServerState::Phase::kStopped &&
               lastState_.phase != ServerState::Phase::kStopped) {
        log_.Info("eserver stopped (" + DescribeChildEnd(state.end) + ")");
    }
    lastState_ = state;
    TellStatus();
    Q_EMIT StateChanged();
}

void ServerService::Stop(const char* cause) {
    if (stopping_) {
        log_.Warning(std::string(cause) + " again: eserver is ended at once");
        ui_.EndStopWaitByForce();
        return;
    }
    stopping_ = true;
    log_.Info(std::string(cause) + ": stopping eserver");
    notifier_.Stopping();
    statsTimer_.stop();
    // As Exit does: nothing restarts any more, the watch ends, the settings are saved, and the
    // close sequence follows through the leave hook.
    control_.Runner().Leave();
}

void ServerService::Finish(int exitCode) {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (!stopping_) {
        stopping_ = true;
        notifier_.Stopping();
    }
    statsTimer_.stop();
    notifier_.Status("stopping eserver");
    if (session_.IsRunning()) {
        session_.QuitServer();
    }
    AwaitEndNotice();
    // A turn of a server that ended without a word would wait for its give-up beyond the end.
    turns_.EndAll();
    // The session's end, when the service goes, kills whatever is left of eserver.
    Q_EMIT Finished(exitCode);
}

void ServerService::AwaitEndNotice() {
    // The wait for "quit" ends once the server is gone, and the session tells its new state a
    // moment later, from its watcher; the log is to tell that end before the program ends.
    if (session_.IsRunning() || session_.State().phase != ServerState::Phase::kRunning) {
        OnStateChanged();
        return;
    }
    QEventLoop loop;
    QTimer look;
    QElapsedTimer waited;
    waited.start();
    connect(&look, &QTimer::timeout, &loop, [this, &loop, &waited] {
        if (session_.State().phase != ServerState::Phase::kRunning ||
            waited.hasExpired(kEndNoticeWaitMs)) {
            loop.quit();
        }
    });
    look.start(5);
    loop.exec();
    OnStateChanged();
}

void ServerService::Reload() {
    const ServiceSettings before = current_;
    const IniFile& ini = settings_.Read();
    if (settings_.Unreadable()) {
        log_.Warning("SIGHUP: " + UnreadableSettingsMessage(FileNameOf(settings_.Path())) +
                     " The service keeps what it had.");
        return;
    }
    current_ = ReadServiceSettings(ini);
    if (before.consoleLines != current_.consoleLines) {
        session_.Log().SetMaxLines(static_cast<std::size_t>(current_.consoleLines));
    }
    const std::string changes = DescribeServiceChanges(before, current_);
    log_.Info(changes.empty() ? std::string("SIGHUP: settings read again, nothing changed")
                              : "SIGHUP: settings read again: " + changes);
    if (before.statsSeconds != current_.statsSeconds) {
        ApplyStatsPeriod();
    }
    if (before.stayConnected != current_.stayConnected && session_.IsRunning() && !stopping_) {
        if (current_.stayConnected) {
            control_.Watcher().Arm();
        } else {
            control_.Watcher().Stop();
        }
    }
}

void ServerService::ApplyStatsPeriod() {
    if (stopping_) {
        return;
    }
    statsTimer_.start(std::chrono::seconds(current_.statsSeconds));
}

void ServerService::AskStats() {
    if (!session_.IsRunning()) {
        return;
    }
    const unsigned run = session_.State().run;
    if (statsPending_ && statsRun_ == run) {
        // Told once the answer is overdue by the session's own measure: an answer still
        // growing is handed over by then, so only a server that says nothing gets here.
        const auto waited = std::chrono::steady_clock::now() - statsAskedAt_;
        if (!statsSilenceTold_ && waited >= answerWaitLimit_) {
            statsSilenceTold_ = true;
            log_.Warning(
                "eserver has not answered \"g\" for " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
                " s; no statistics are asked until it answers");
        }
        return;
    }
    statsPending_ = true;
    statsRun_ = run;
    statsAskedAt_ = std::chrono::steady_clock::now();
    // Through the turns, so an API client's command and the statistics never share an answer.
    turns_.Ask("g", [this](const std::optional<ServerAnswer>& answer) {
        if (answer) {
            OnStats(*answer);
        } else {
            statsPending_ = false;
        }
    });
}

void ServerService::OnStats(const ServerAnswer& answer) {
    statsPending_ = false;
    if (statsSilenceTold_) {
        statsSilenceTold_ = false;
        log_.Info("eserver answers \"g\" again");
    }
    stats_ = ParseGAnswer(answer.text, stats_);
    // Output without a single statistics line (a stray message of eserver's) is no reading.
    if (ParseGAnswer(answer.text, ServerStats{}) != ServerStats{}) {
        samples_.Add(static_cast<std::int64_t>(std::time(nullptr)), stats_);
        TellStatus();
        Q_EMIT SampleAdded();
    }
}

std::string ServerService::StatusText() {
    const ServerState state = session_.State();
    if (stopping_) {
        return "stopping eserver";
    }
    switch (state.phase) {
        case ServerState::Phase::kRunning: {
            std::string text = "eserver " + DescribeServerState(state);
            if (!stats_.connectedClients.empty()) {
                text += ", " + stats_.connectedClients + " clients";
            }
            if (!stats_.filesShared.empty()) {
                text += ", " + stats_.filesShared + " files";
            }
            return text;
        }
        case ServerState::Phase::kNotStarted:
            return "eserver could not be started";
        case ServerState::Phase::kStopped:
            return "eserver stopped";
        case ServerState::Phase::kEnded:
            if (gaveUp_ && !control_.Runner().RestartPending()) {
                return "eserver keeps ending by itself; restarts given up";
            }
            return endText_.empty() ? "eserver " + DescribeServerState(state) : endText_;
    }
    return {};
}

void ServerService::TellStatus() {
    notifier_.Status(StatusText());
}

}  // namespace tolvar
