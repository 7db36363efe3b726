#include "system/DetectionRequest.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "netenv/DetectionBody.h"
#include "system/EnvironmentProxyFactory.h"
#include "system/QtText.h"

namespace tolvar {

DetectionRequest::DetectionRequest(QObject* parent) : QObject(parent) {
    manager_.setProxyFactory(new EnvironmentProxyFactory);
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
    QNetworkRequest request{QUrl(ToQString(url))};
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Uncompressed, so that the announced length counts the bytes that are read.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TC"));
    reply_ = manager_.get(request);
    timeUp_.start(timeoutMs_);
    reply_->setReadBufferSize(static_cast<qint64>(kMostDetectionBody));
    connect(reply_, &QNetworkReply::metaDataChanged, this, &DetectionRequest::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &DetectionRequest::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &DetectionRequest::OnFinished);
}

void DetectionRequest::OnMetaData() {
    std::optional<std::string> announced;
    if (reply_->hasRawHeader("Content-Length")) {
        announced = reply_->rawHeader("Content-Length").toStdString();
    }
    limit_ = DetectionBodyLimit(announced);
}

void DetectionRequest::OnReadyRead() {
    const std::size_t room = limit_ - std::min(limit_, body_.size());
    const QByteArray bytes = reply_->read(static_cast<qint64>(room));
    body_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (body_.size() >= limit_) {
        // What comes beyond the limit is not read; the page has said what it had to say.
        Deliver(true);
    }
}

void DetectionRequest::OnFinished() {
    if (reply_->isOpen()) {
        OnReadyRead();
    }
    if (reply_.isNull()) {
        return;
    }
    // An HTTP status means the page answered, also with an error status; without one the
    // connection failed, was refused or timed out.
    Deliver(reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
}

void DetectionRequest::OnTimeUp() {
    if (reply_.isNull()) {
        return;
    }
    // Part of an address is no address: the bytes that came are dropped with the request.
    body_.clear();
    Deliver(false);
}

void DetectionRequest::Deliver(bool reached) {
    PageAnswer answer;
    answer.reached = reached;
    answer.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
    if (reply_.isNull()) {
        return;
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnected first, so that the abort reports nothing back.
    reply->disconnect(this);
    if (reply->isRunning()) {
        reply->abort();
    }
    reply->deleteLater();
}

}  // namespace tolvar
