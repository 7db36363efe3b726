#include "service/ServiceSessionUi.h"

#include <QEventLoop>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <utility>

#include "service/ServiceLog.h"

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

ServiceSessionUi::ServiceSessionUi(const ServiceLog& log, std::chrono::milliseconds stopLimit)
    : log_(log), stopLimit_(stopLimit), ownThread_(std::this_thread::get_id()) {}

ServiceSessionUi::~ServiceSessionUi() = default;

void ServiceSessionUi::ShowErrorText(const std::string& text, std::stop_token stop) {
    if (stop.stop_requested()) {
        return;
    }
    // Written from the error reader itself: nobody closes a box here, and the log takes lines
    // from any thread.
    int lines = 0;
    int left = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        if (line.find_first_not_of(" \r\t") == std::string_view::npos) {
            continue;
        }
        if (lines < kMostErrorLines) {
            log_.Warning("eserver: " + std::string(line));
            ++lines;
        } else {
            ++left;
        }
    }
    if (left > 0) {
        log_.Warning("eserver: " + std::to_string(left) + " more lines of error output left out");
    }
}

void ServiceSessionUi::DeliverOutput(const ReceiverHandle& receiver, const ServerAnswer& answer,
                                     std::stop_token stop) {
    // The receiver is checked on the event loop's thread, which is the one that destroys it.
    RunOnOwnThread([receiver, answer] { DeliverTo(receiver, answer); }, std::move(stop));
}

void ServiceSessionUi::RunStoppingDialog(const std::function<bool()>& serverRunning) {
    if (forced_ || !serverRunning()) {
        return;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [this, &loop] {
        log_.Warning("eserver has not ended " + std::to_string(stopLimit_.count() / 1000) +
                     " s after \"quit\"; it is ended now");
        loop.quit();
    });
    limit.start(stopLimit_);
    stopLoop_ = &loop;
    // The end may have come between the check above and now; its request to close is posted
    // and reaches the loop once it runs, and so does this look.
    QTimer::singleShot(0, &loop, [&loop, &serverRunning] {
        if (!serverRunning()) {
            loop.quit();
        }
    });
    loop.exec();
    stopLoop_ = nullptr;
}

void ServiceSessionUi::CloseStoppingDialog() {
    Post([this] {
        if (stopLoop_ != nullptr) {
            stopLoop_->quit();
        }
    });
}

void ServiceSessionUi::EndStopWaitByForce() {
    forced_ = true;
    if (stopLoop_ != nullptr) {
        stopLoop_->quit();
    }
}

void ServiceSessionUi::ShowApplicationMessage(const std::string& text) {
    log_.Error(text);
}

void ServiceSessionUi::ServerStateChanged() {
    Post([this] { Q_EMIT StateChanged(); });
}

void ServiceSessionUi::ProgramMessage(const std::string& text) {
    log_.Error(text);
}

void ServiceSessionUi::PageMessage(const std::string& text) {
    log_.Warning(text);
}

bool ServiceSessionUi::RunOnOwnThread(std::function<void()> work, std::stop_token stop) {
    if (stop.stop_requested()) {
        return false;
    }
    if (std::this_thread::get_id() == ownThread_) {
        work();
        return true;
    }
    auto call = std::make_shared<PostedCall>();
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
    std::unique_lock lock(call->mutex);
    const bool done = call->finished.wait(lock, stop, [&] { return call->done; });
    call->calledOff = !done;
    return done;
}

}  // namespace tolvar
