#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "console/SessionUi.h"
#include "shell/StoppingDialog.h"

class QWidget;

namespace tolvar {

// The user-interface side of the server session, on the Qt event loop. It must be created on
// the user-interface thread; the worker threads' blocking calls post their work to it and wait
// until that work has run or their stop token is stopped, whichever comes first, so a thread the
// user-interface thread is joining never holds it up.
class QtSessionUi : public QObject, public SessionUi {
    Q_OBJECT

  public:
    // `mainWindow` is the window the stopping dialog is shown over (may be null).
    explicit QtSessionUi(QWidget* mainWindow = nullptr);
    ~QtSessionUi() override;

    void ShowErrorText(const std::string& text, std::stop_token stop) override;
    void DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                       std::stop_token stop) override;
    void RunStoppingDialog(const std::function<bool()>& serverRunning) override;
    void CloseStoppingDialog() override;
    void ShowApplicationMessage(const std::string& text) override;
    void ServerStateChanged() override;

    // The stopping dialog, made on its first use (null before).
    StoppingDialog* Dialog() const { return dialog_; }
    // Worker calls that wait for the user-interface thread right now.
    int WaitingCalls() const { return waiting_.load(); }

  Q_SIGNALS:
    // On the user-interface thread, after the session's state changed.
    void StateChanged();

  private:
    // Runs `work` on the user-interface thread and waits for it, or returns early once `stop`
    // is stopped; work that has not begun by then never runs. True when the work ran.
    bool RunOnUiThread(std::function<void()> work, std::stop_token stop);
    // Hands `work` to the user-interface thread and returns. The work waits in a queue of ours
    // under a std::mutex and only a call by name goes through Qt's event queue: Qt orders that
    // queue with locks the thread sanitizer cannot see, so a functor made on a worker and run on
    // the user-interface thread would look like a race to it.
    void Post(std::function<void()> work);
    Q_INVOKABLE void RunPosted();

    QWidget* mainWindow_;
    // Compared without asking Qt, which would adopt every worker thread that asks.
    std::thread::id uiThread_;
    // A child of the main window when there is one; whichever of the two goes first takes it.
    QPointer<StoppingDialog> dialog_;
    std::atomic<int> waiting_{0};
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace tolvar
