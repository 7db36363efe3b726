#include "shell/QtSessionUi.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/MessageBoxes.h"
#include "shell/StoppingDialog.h"

namespace tolvar {
namespace {

// Shared by a waiting thread and the work it posted, so either may go first.
struct PostedCall {
    std::mutex mutex;
    std::condition_variable_any finished;
    bool done = false;
    bool calledOff = false;
};

}  // namespace

QtSessionUi::QtSessionUi(QWidget* mainWindow)
    : mainWindow_(mainWindow), uiThread_(std::this_thread::get_id()) {}

QtSessionUi::~QtSessionUi() {
    delete dialog_;
}

void QtSessionUi::ShowErrorText(const std::string& text, std::stop_token stop) {
    RunOnUiThread([text] { ApplicationBox(text); }, std::move(stop));
}

void QtSessionUi::DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                                std::stop_token stop) {
    // The receiver is checked on the user-interface thread, which is the one that destroys it.
    RunOnUiThread([receiver, answer] { DeliverTo(receiver, answer); }, std::move(stop));
}

void QtSessionUi::RunStoppingDialog(const std::function<bool()>& serverRunning) {
    if (!dialog_) {
        dialog_ = new StoppingDialog(mainWindow_);
    }
    dialog_->Run(serverRunning);
}

void QtSessionUi::CloseStoppingDialog() {
    Post([this] {
        if (dialog_) {
            dialog_->RequestClose();
        }
    });
}

void QtSessionUi::ShowApplicationMessage(const std::string& text) {
    ApplicationBox(text);
}

void QtSessionUi::ServerStateChanged() {
    Post([this] { Q_EMIT StateChanged(); });
}

bool QtSessionUi::RunOnUiThread(std::function<void()> work, std::stop_token stop) {
    if (stop.stop_requested()) {
        return false;
    }
    if (std::this_thread::get_id() == uiThread_) {
        work();
        return true;
    }
    auto call = std::make_shared<PostedCall>();
    ++waiting_;
    // The posted work holds its own copies; it may run after the caller has given up waiting.
    Post([call, work = std::move(work), stop] {
        {
            std::lock_guard lock(call->mutex);
            if (call->calledOff || stop.stop_requested()) {
                return;
            }
        }
        work();
        {
            std::lock_guard lock(call->mutex);
            call->done = true;
        }
        call->finished.notify_all();
    });
    bool done = false;
    {
        std::unique_lock lock(call->mutex);
        done = call->finished.wait(lock, stop, [&] { return call->done; });
        call->calledOff = !done;
    }
    --waiting_;
    return done;
}

void QtSessionUi::Post(std::function<void()> work) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(work));
    }
    // Only a call by name crosses Qt's event queue; the work itself waits in our queue.
    QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void QtSessionUi::RunPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    for (std::function<void()>& work : batch) {
        work();
    }
}

}  // namespace tolvar
