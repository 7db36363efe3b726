#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <string>

#include "netenv/DetectionBackEnds.h"

class QNetworkReply;

namespace tolvar {

// One request for the detection page on the event loop: no cache on the way, proxies from the
// environment, a time limit, and the body read no further than DetectionBodyLimit allows. The
// window thread never waits for it; the answer comes through the callback.
class DetectionRequest : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit DetectionRequest(QObject* parent = nullptr);
    // A request still running is dropped without an answer.
    ~DetectionRequest() override;

    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // Asks `url`; a request still running is dropped first, without an answer.
    void Ask(const std::string& url, DetectionBackEnds::PageDone done);
    bool Pending() const { return !reply_.isNull(); }

  private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void Drop();
    void Deliver(bool reached);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    DetectionBackEnds::PageDone done_;
    std::size_t limit_ = 0;
    std::string body_;
    int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace tolvar
