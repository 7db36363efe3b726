#include "system/DetectionRequest.h"

#include <QtGlobal>
#include <algorithm>
#include <optional>

#include "netenv/DetectionBody.h"

namespace tolvar {

DetectionRequest::DetectionRequest(QObject* parent) : QObject(parent) {
    timeUp_.setSingleShot(true);
    // Precise, so that a short limit is never cut short by a coarse timer firing early.
    timeUp_.setTimerType(Qt::PreciseTimer);
    connect(&timeUp_, &QTimer::timeout, this, &DetectionRequest::OnTimeUp);
}

DetectionRequest::~DetectionRequest() {
    Drop();
}

void DetectionRequest::Ask(const std::string& url, DetectionBackEnds::PageDone done) {
    Drop();
    done_ = std::move(done);
    body_.clear();
    limit_ = kMostDetectionBody;
    if (!get_) {
        std::string failure;
        get_ = MakeHttpGet(failure);
        if (!get_) {
            // The page cannot be asked: the answer is that of a page out of reach, and the
            // program's output says why.
            qWarning("%s", failure.c_str());
            Deliver(false);
            return;
        }
    }
    HttpGetOrder order;
    order.url = url;
    order.userAgent = "TC";
    order.readBufferBytes = static_cast<long long>(kMostDetectionBody);
    HttpGetEvents events;
    events.metaData = [this] { OnMetaData(); };
    events.readyRead = [this] { OnReadyRead(); };
    events.finished = [this] { OnFinished(); };
    get_->Start(order, std::move(events));
    timeUp_.start(timeoutMs_);
}

void DetectionRequest::OnMetaData() {
    limit_ = DetectionBodyLimit(get_->Header("Content-Length"));
}

void DetectionRequest::OnReadyRead() {
    const std::size_t room = limit_ - std::min(limit_, body_.size());
    body_ += get_->Read(room);
    if (body_.size() >= limit_) {
        // What comes beyond the limit is not read; the page has said what it had to say.
        Deliver(true);
    }
}

void DetectionRequest::OnFinished() {
    if (get_->IsOpen()) {
        OnReadyRead();
    }
    if (!Pending()) {
        return;
    }
    // An HTTP status means the page answered, also with an error status; without one the
    // connection failed, was refused or timed out.
    Deliver(get_->HasStatus());
}

void DetectionRequest::OnTimeUp() {
    if (!Pending()) {
        return;
    }
    // Part of an address is no address: the bytes that came are dropped with the request.
    body_.clear();
    Deliver(false);
}

void DetectionRequest::Deliver(bool reached) {
    PageAnswer answer;
    answer.reached = reached;
    answer.status = get_ ? get_->Status() : 0;
    answer.body = std::move(body_);
    body_.clear();
    Drop();
    DetectionBackEnds::PageDone done = std::move(done_);
    done_ = nullptr;
    if (done) {
        done(answer);
    }
}

void DetectionRequest::Drop() {
    timeUp_.stop();
    if (get_) {
        get_->Drop();
    }
}

}  // namespace tolvar
