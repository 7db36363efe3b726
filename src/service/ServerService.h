#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "config/BasicSettings.h"
#include "config/ServerSettings.h"
#include "config/SettingsStore.h"
#include "console/ServerExePath.h"
#include "console/ServerSession.h"
#include "control/ExecutableChoice.h"
#include "control/ServerControl.h"
#include "monitor/ServerStats.h"
#include "monitor/StatsSamples.h"
#include "service/ConsoleTurns.h"
#include "service/ServiceSessionUi.h"
#include "service/ServiceSettings.h"

namespace tolvar {

class ServiceLog;
class SystemdNotifier;

// eserver as a service: started at once, started again after an end nobody asked for under the
// restart rule, its address watched when Stay connected is set, its statistics asked at a fixed
// period and kept, and stopped with "quit" and the close sequence on a terminating signal. The
// same owners as the window's Server page run it; what they would show goes to the log, and
// what systemd should know to the notifier. Lives on the thread of the event loop.
class ServerService : public QObject {
    Q_OBJECT

  public:
    // How long the close sequence waits for eserver to end after "quit", as the window's close
    // on a signal does; then it is killed.
    static constexpr std::chrono::milliseconds kStopLimit{10000};

    // Everything passed in outlives the service.
    ServerService(SettingsStore& settings, ServerExePath& serverExe, const ServiceLog& log,
                  SystemdNotifier& notifier, std::string folder);
    ~ServerService() override;

    // Starts eserver and the service's timers, and tells systemd the service is ready.
    void Start();
    // A signal arrived: SIGTERM and SIGINT stop (a second one forces the stop), SIGHUP reads
    // the settings again.
    void OnSignal(int signal);

    // The restart rule's limits (the environment may shorten them for tests).
    void SetRestartLimits(const RestartPolicy::Limits& limits) {
        control_.Runner().SetRestartLimits(limits);
    }

    ServerSession& Session() { return session_; }
    // The one way the service's parts send console commands, one at a time.
    ConsoleTurns& Turns() { return turns_; }
    // A turn whose server has said nothing ends without an answer this long after the answer
    // wait, by which the session hands over whatever came.
    static constexpr std::chrono::milliseconds kTurnGiveUpMargin{30000};
    // The operator's Start and Stop, as the Server page's buttons do them.
    void StartServer() { control_.Runner().OperatorStart(); }
    void StopServer() { control_.Runner().Stop(); }
    // The counters of the latest "g" answer.
    const ServerStats& LatestStats() const { return stats_; }
    const StatsSamples& Samples() const { return samples_; }
    // The service's "tolvar.ini", for the API's settings routes.
    SettingsStore& Settings() { return settings_; }
    // The API saved the Server page's settings: the service's own copies follow, so that the
    // next start writes and uses them, and the address watch follows Stay connected.
    void TakeSavedSettings(const ServerSettings& basic, const std::string& executable);

  Q_SIGNALS:
    // The service has done its last step; the program ends with `exitCode`.
    void Finished(int exitCode);
    // eserver's state differs from the one told before (a start, a stop, an end).
    void StateChanged();
    // A statistics sample was added to Samples().
    void SampleAdded();

  private:
    ServerControl::Hooks ControlHooks();
    void SaveSettings();
    void TakeAddress(const std::string& address);
    void OnStateChanged();
    void Stop(const char* cause);
    void Finish(int exitCode);
    void AwaitEndNotice();
    void Reload();
    void ApplyStatsPeriod();
    void AskStats();
    void OnStats(const ServerAnswer& answer);
    void TellStatus();
    std::string StatusText();

    SettingsStore& settings_;
    ServerExePath& serverExe_;
    const ServiceLog& log_;
    SystemdNotifier& notifier_;
    std::string folder_;
    ExecutableChoice executable_;
    ServiceSessionUi ui_;
    ServerSession session_;
    ServerControl control_;
    BasicSettingsSaveState saveState_;
    ServerSettings basic_;
    ServiceSettings current_;
    StatsSamples samples_;
    ServerStats stats_;
    ConsoleTurns turns_;
    QTimer statsTimer_;
    QTimer watchdogTimer_;
    // One "g" at a time: a server that stops answering holds up one query, not one a period.
    bool statsPending_ = false;
    std::chrono::steady_clock::time_point statsAskedAt_;
    std::chrono::milliseconds answerWaitLimit_{ServerSession::kDefaultAnswerWaitLimit};
    unsigned statsRun_ = 0;
    bool statsSilenceTold_ = false;
    ServerState lastState_;
    std::string endText_;
    bool gaveUp_ = false;
    bool stopping_ = false;
    bool finished_ = false;
};

}  // namespace tolvar
