#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstddef>
#include <string>

#include "netenv/DetectionBackEnds.h"

class QNetworkReply;

namespace tolvar {

// One request for the detection page on the event loop: no cache on the way, proxies from the
// environment, a time limit for the whole request, and the body read no further than
// DetectionBodyLimit allows. The window thread never waits for it; the answer comes through the
// callback. A request whose time is up has not reached the page, whatever part of a body came.
class DetectionRequest : public QObject {
    Q_OBJECT

  public:
    // The page sends a dozen bytes, in well under a second even over a dial-up line; five
    // seconds leave room for a slow name lookup and handshake, keep the Detect button's wait
    // short, and end every request long before the watch's next look 15 s later.
    static constexpr int kDefaultTimeoutMs = 5000;

    explicit DetectionRequest(QObject* parent = nullptr);
    // A request still running is dropped without an answer.
    ~DetectionRequest() override;

    // How long the whole request may take, however steadily the page sends.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // Asks `url`; a request still running is dropped first, without an answer.
    void Ask(const std::string& url, DetectionBackEnds::PageDone done);
    bool Pending() const { return !reply_.isNull(); }

  private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void OnTimeUp();
    void Drop();
    void Deliver(bool reached);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    QTimer timeUp_;
    DetectionBackEnds::PageDone done_;
    std::size_t limit_ = 0;
    std::string body_;
    int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace tolvar
