#include "network/QtHttpGet.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "network/EnvironmentProxyFactory.h"

namespace tolvar {
namespace {

std::string Bytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A copy is called, so that an event may start the next request, which replaces the events.
template <typename Event, typename... Args>
void Raise(const Event& event, Args... args) {
    if (event) {
        Event copy = event;
        copy(args...);
    }
}

}  // namespace

QtHttpGet::QtHttpGet() {
    manager_.setProxyFactory(new EnvironmentProxyFactory);
}

QtHttpGet::~QtHttpGet() {
    Drop();
}

void QtHttpGet::Start(const HttpGetOrder& order, HttpGetEvents events) {
    Drop();
    events_ = std::move(events);
    QNetworkRequest request{QUrl(QString::fromStdString(order.url))};
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept-Encoding", "identity");
    if (!order.userAgent.empty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QString::fromStdString(order.userAgent));
    }
    if (order.mostRedirects >= 0) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(order.mostRedirects);
    }
    reply_ = manager_.get(request);
    // Set before the request leaves, on this turn of the loop: the transfer then stops reading
    // from the connection while this much waits unread.
    if (order.readBufferBytes > 0) {
        reply_->setReadBufferSize(order.readBufferBytes);
    }
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, &receiver_,
                     [this] { Raise(events_.metaData); });
    QObject::connect(reply_, &QNetworkReply::readyRead, &receiver_,
                     [this] { Raise(events_.readyRead); });
    QObject::connect(reply_, &QNetworkReply::downloadProgress, &receiver_,
                     [this](qint64 received, qint64 total) {
                         Raise(events_.progress, static_cast<long long>(received),
                               static_cast<long long>(total));
                     });
    QObject::connect(reply_, &QNetworkReply::finished, &receiver_,
                     [this] { Raise(events_.finished); });
}

void QtHttpGet::Drop() {
    if (reply_.isNull()) {
        return;
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnected first, so that the abort reports nothing back.
    reply->disconnect(&receiver_);
    if (reply->isRunning()) {
        reply->abort();
    }
    reply->deleteLater();
}

void QtHttpGet::Abort() {
    if (reply_) {
        reply_->abort();
    }
}

bool QtHttpGet::HasStatus() const {
    return reply_ && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

int QtHttpGet::Status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

std::string QtHttpGet::ReasonPhrase() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                        .toString()
                        .toStdString()
                  : std::string();
}

std::optional<std::string> QtHttpGet::Header(const std::string& name) const {
    const QByteArray key = QByteArray::fromStdString(name);
    if (!reply_ || !reply_->hasRawHeader(key)) {
        return std::nullopt;
    }
    return Bytes(reply_->rawHeader(key));
}

bool QtHttpGet::IsOpen() const {
    return reply_ && reply_->isOpen();
}

long long QtHttpGet::Available() const {
    return reply_ ? reply_->bytesAvailable() : 0;
}

std::string QtHttpGet::Read(std::size_t most) {
    return reply_ ? Bytes(reply_->read(static_cast<qint64>(most))) : std::string();
}

std::string QtHttpGet::ReadAll() {
    return reply_ ? Bytes(reply_->readAll()) : std::string();
}

HttpGetError QtHttpGet::Error() const {
    if (!reply_) {
        return HttpGetError::kNone;
    }
    switch (reply_->error()) {
        case QNetworkReply::NoError:
            return HttpGetError::kNone;
        case QNetworkReply::OperationCanceledError:
            return HttpGetError::kCancelled;
        case QNetworkReply::TooManyRedirectsError:
            return HttpGetError::kTooManyRedirects;
        default:
            return HttpGetError::kOther;
    }
}

std::string QtHttpGet::ErrorText() const {
    return reply_ ? reply_->errorString().toStdString() : std::string();
}

}  // namespace tolvar
