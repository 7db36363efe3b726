#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/SettingDeclarations.h"
#include "console/AnswerWatch.h"
#include "console/CappedText.h"
#include "console/ConsoleRedirector.h"
#include "console/ErrorBurst.h"
#include "console/OutputLog.h"
#include "console/ReceiverHandle.h"
#include "console/ServerExePath.h"
#include "console/ServerState.h"
#include "console/Session.h"
#include "console/SessionUi.h"

namespace tolvar {

// The redirector that runs eserver: starts and stops it, collects its standard output, shows
// its standard error, and carries console commands whose answers go back to the window that
// asked. The main window owns one for the whole run of the program; its operations belong to the
// user-interface thread, except IsRunning and Write, which any thread may call.
class ServerSession : public ConsoleRedirector, public Session {
  public:
    static constexpr const char* kStartFailureText = "Kann eserver nicht starten";

    // `serverExe` holds the program-wide path of the server executable, asked at every
    // LaunchServer; it and `ui` must outlive the session.
    ServerSession(SessionUi& ui, const ServerExePath& serverExe);
    // Stops eserver's threads and every query worker before anything of the session goes away;
    // from its first line on, no notification reaches the session and no new box or delivery
    // is started.
    ~ServerSession() override;

    // Starts serverExe, ending a run that is still held first. On failure shows
    // kStartFailureText; the start time is kept.
    void LaunchServer() override;
    // Types "quit" and waits in the stopping dialog until eserver has ended or the operator
    // pressed Escape. Does nothing while eserver does not run or the dialog is already up.
    // "quit" is written by a worker after the commands queued before it, so a server that has
    // stopped reading never holds up this thread: the dialog keeps the window painted, and
    // Escape leaves it.
    void QuitServer() override;
    // Empties the collected output and sends `command` plus a line feed from a worker, which
    // delivers a copy of the output to `receiver` once the answer has come to its end (see
    // AnswerWatch): it tests 500 ms after the write, then every 200 ms. An answer still growing
    // after the answer wait limit is delivered as it stands, marked as not complete. Commands
    // reach eserver in the order of the calls. A text that would reach the console as more than
    // one line (see IsSingleLineCommand) is refused: nothing is written, the output is kept,
    // and the result is false.
    bool CommandQuery(const std::string& command, ReceiverHandle receiver) override;
    // How long after its command an answer that is still growing is delivered unfinished; for
    // the queries accepted from now on.
    void SetAnswerWaitLimit(std::chrono::milliseconds limit) { answerWaitLimit_ = limit; }
    static constexpr std::chrono::milliseconds kDefaultAnswerWaitLimit{
        setting::kAnswerWaitMs.DefaultInt()};
    // time() of the last successful LaunchServer; 0 before the first.
    std::time_t StartTime() const override { return startTime_; }
    // A copy of everything eserver wrote to standard output since the last query was accepted.
    std::string CollectedOutput() const;
    // Whether eserver runs, since when, or how its last run ended; any thread. An end that no
    // QuitServer, restart or destruction asked for is kEnded, with how it ended.
    ServerState State() const override;
    // Everything eserver wrote, line by line and marked by stream, across runs, with a note
    // where a run started and how it ended; any thread.
    OutputLog& Log() override { return log_; }
    bool IsRunning() const override { return ConsoleRedirector::IsRunning(); }

  protected:
    void OnChildStdOut(const std::string& text) override;
    void OnChildStdOutPieces(const std::vector<std::string_view>& pieces) override;
    void OnChildStdOutRead(std::string_view bytes) override;
    void OnChildStdErr(const std::string& text) override;
    void OnChildTerminate() override;

  private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    struct Query {
        std::string command;
        ReceiverHandle receiver;
        std::uint64_t ticket;
        std::chrono::milliseconds waitLimit;
    };

    // What one test of a query's worker found: the answer to deliver, or when to look again
    // ahead of the usual interval.
    struct TestResult {
        std::optional<ServerAnswer> answer;
        std::optional<std::chrono::steady_clock::time_point> recheck;
    };

    void TakeOutput(std::span<const std::string_view> pieces);
    void RunQuery(Query query, std::atomic<bool>& done);
    TestResult TestForAnswer(std::chrono::steady_clock::time_point giveUpAt, bool moreMayArrive,
                             bool unread);
    void RunWrite(std::string text, std::uint64_t ticket, std::atomic<bool>& done);
    Worker& StartWorker();
    void ShowErrorBoxes(std::stop_token stop);
    void SetState(const ServerState& state);
    void AskEnd();
    void EndErrorBoxes();
    bool AwaitWriteTurn(std::uint64_t ticket, std::stop_token stop);
    void PassWriteTurn();
    bool SleepUntil(std::chrono::steady_clock::time_point when, std::stop_token stop);
    void ReapFinishedWorkers();
    std::stop_token RunToken();
    void RenewRunToken();
    void StopRunToken();

    SessionUi& ui_;
    const ServerExePath& serverExe_;

    // Before the collected output, whose bytes lie in it.
    OutputLog log_;

    mutable std::mutex outputMutex_;
    // Held by every query that has not taken its copy yet.
    CappedText output_;
    AnswerWatch answerWatch_;
    // User-interface thread only; each query takes its own copy.
    std::chrono::milliseconds answerWaitLimit_ = kDefaultAnswerWaitLimit;

    // Error text on its way to a box. The error reader only adds to it and reads on; the box
    // thread of the run shows one box at a time, and what came meanwhile makes the next box.
    std::mutex errorMutex_;
    std::condition_variable_any errorAdded_;
    ErrorBurst errorBurst_;
    std::chrono::steady_clock::time_point lastErrorAt_;
    // Made by the error reader with the first error text of a run; ended by the user-interface
    // thread when the run is released.
    std::thread errorBoxes_;

    std::time_t startTime_ = 0;

    mutable std::mutex stateMutex_;
    ServerState state_;
    // Set once this run was asked to end (quit, restart, destruction); the watcher reads it.
    bool endAsked_ = false;
    // Set while the stopping dialog runs; read by the watcher.
    std::atomic<bool> stopping_{false};

    // Stopped when destruction begins: ends every worker and calls off their deliveries.
    std::stop_source shutdown_;
    // Stopped when a run is released (restart or destruction): calls off the error boxes that
    // its error reader still waits for, because the user-interface thread waits for that reader.
    std::mutex runStopMutex_;
    std::stop_source runStop_;

    // Workers write in the order their queries were accepted: each waits for its ticket.
    std::mutex turnMutex_;
    std::condition_variable_any turnChanged_;
    std::uint64_t writeTurn_ = 0;
    std::uint64_t nextTicket_ = 0;

    // Only for interruptible sleeps of the workers; nothing is ever notified on it.
    std::mutex sleepMutex_;
    std::condition_variable_any sleepWake_;

    // User-interface thread only.
    std::list<Worker> workers_;
};

}  // namespace tolvar
