#pragma once

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "console/SessionUi.h"
#include "control/OperatorUi.h"

#include "service/PostedWork.h"

class QEventLoop;

namespace tolvar {

class ServiceLog;

// What the server session and its owners need of a user interface, for a program without one:
// messages become lines of the log, answers are handed over on the event loop's thread, and
// the wait for eserver's end after "quit" turns the event loop until eserver has ended, the
// limit is up or the wait is ended by force. Made on the thread of the event loop.
class ServiceSessionUi : public QObject, public SessionUi, public OperatorUi {
    Q_OBJECT

  public:
    // The most lines one piece of eserver's error output adds to the log; a flood is summed up.
    static constexpr int kMostErrorLines = 20;

    ServiceSessionUi(const ServiceLog& log, std::chrono::milliseconds stopLimit);
    ~ServiceSessionUi() override;

    void ShowErrorText(const std::string& text, std::stop_token stop) override;
    void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                       std::stop_token stop) override;
    void RunStoppingDialog(const std::function<bool()>& serverRunning) override;
    void CloseStoppingDialog() override;
    void ShowApplicationMessage(const std::string& text) override;
    void ServerStateChanged() override;

    void ProgramMessage(const std::string& text) override;
    void PageMessage(const std::string& text) override;
    void ShowWaiting(bool) override {}

    // Ends the wait for eserver's end now, and every later one at once: the forced step.
    void EndStopWaitByForce();
    bool StopWaitRunning() const { return stopLoop_ != nullptr; }

  Q_SIGNALS:
    // On the event loop's thread, after the session's state changed.
    void StateChanged();

  private:
    bool RunOnOwnThread(std::function<void()> work, std::stop_token stop);
    // Hands `work` to the event loop's thread (see PostedWork).
    void Post(std::function<void()> work) { posted_.Post(std::move(work)); }

    const ServiceLog& log_;
    std::chrono::milliseconds stopLimit_;
    std::thread::id ownThread_;
    QEventLoop* stopLoop_ = nullptr;
    bool forced_ = false;
    PostedWork posted_;
};

}  // namespace tolvar
