#include "network/QtApiLink.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>

#include "network/EnvironmentProxyFactory.h"

namespace tolvar {
namespace {

std::string Bytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray ToBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What a request has gathered so far, shared by its handlers.
struct Pending {
    std::string body;
    std::string cut;  // why the request was ended before its answer
    bool judged = false;
    PeerJudgement::Verdict peer = PeerJudgement::Verdict::kGoOn;
    std::string fingerprint;
    std::function<void(ApiAnswer)> done;
};

// No authority is trusted: every certificate comes to the pin's check through sslErrors.
QSslConfiguration PinnedOnly() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({});
    return configuration;
}

}  // namespace

QtApiLink::QtApiLink() : owner_(std::make_unique<QObject>()) {
    manager_.setProxyFactory(new EnvironmentProxyFactory);
    // Redirects would lead the credentials elsewhere.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QObject::connect(&life_, &QTimer::timeout, owner_.get(), [this] { CheckLife(); });
}

QtApiLink::~QtApiLink() {
    // The owner's end cuts every handler of ours, so nothing reports back from here on.
    owner_.reset();
    for (QWebSocket* socket : {socket_.get(), ended_.get()}) {
        if (socket != nullptr) {
            socket->disconnect();
            socket->abort();
        }
    }
}

void QtApiLink::SetBase(const std::string& base) {
    base_ = QUrl(QString::fromStdString(base));
}

void QtApiLink::SetPeerCheck(PeerCheck check) {
    peerCheck_ = std::move(check);
}

PeerJudgement QtApiLink::JudgePeer(const QSslCertificate& certificate,
                                   std::string& fingerprint) const {
    const QByteArray key = certificate.publicKey().toDer();
    if (certificate.isNull() || key.isEmpty()) {
        return {PeerJudgement::Verdict::kRefused, "the service showed no certificate"};
    }
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    fingerprint = "sha256:" + digest.toHex().toStdString();
    if (!peerCheck_) {
        return {PeerJudgement::Verdict::kRefused, "no certificate is trusted here"};
    }
    const std::string hostPort = base_.host().toStdString() + ":" + std::to_string(base_.port(443));
    return peerCheck_(hostPort, fingerprint);
}

void QtApiLink::Send(ApiCall call, std::function<void(ApiAnswer)> done) {
    QUrl url(base_.toString() + QString::fromStdString(call.path));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const bool secure = url.scheme() == QLatin1String("https");
    if (secure) {
        request.setSslConfiguration(PinnedOnly());
    }
    // Uncompressed, so the bound counts what crosses the network.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!call.body.empty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    for (const auto& [name, value] : call.headers) {
        request.setRawHeader(ToBytes(name), ToBytes(value));
    }
    QNetworkReply* reply =
        call.body.empty()
            ? manager_.sendCustomRequest(request, ToBytes(call.method))
            : manager_.sendCustomRequest(request, ToBytes(call.method), ToBytes(call.body));
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    QPointer<QNetworkReply> watched(reply);
    const auto cut = [pending, watched](std::string why) {
        if (watched && pending->cut.empty()) {
            pending->cut = std::move(why);
            watched->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, owner_.get(), [reply, pending, cut] {
        pending->body += Bytes(reply->readAll());
        if (pending->body.size() > kMostAnswerBytes) {
            pending->body.clear();
            cut("the answer is larger than " + std::to_string(kMostAnswerBytes >> 20) + " MiB");
        }
    });
    // Judged once, at Qt's complaints or, without any, when the handshake is done: before a
    // byte of the request (its credentials) is sent.
    const auto judge = [this, pending, cut, reply]() -> bool {
        if (pending->judged) {
            return pending->peer == PeerJudgement::Verdict::kGoOn;
        }
        pending->judged = true;
        const PeerJudgement judged =
            JudgePeer(reply->sslConfiguration().peerCertificate(), pending->fingerprint);
        pending->peer = judged.verdict;
        if (judged.verdict != PeerJudgement::Verdict::kGoOn) {
            cut(judged.why);
            return false;
        }
        return true;
    };
    if (secure) {
        QObject::connect(reply, &QNetworkReply::sslErrors, owner_.get(),
                         [reply, judge](const QList<QSslError>& errors) {
                             if (judge()) {
                                 reply->ignoreSslErrors(errors);
                             }
                         });
        QObject::connect(reply, &QNetworkReply::encrypted, owner_.get(), [judge] { judge(); });
    }
    // The whole request is bounded, not only its silences: a trickle is cut too.
    auto* whole = new QTimer(reply);
    whole->setSingleShot(true);
    QObject::connect(whole, &QTimer::timeout, owner_.get(), [cut, limit = call.limit] {
        cut("no answer within " + (limit.count() % 1000 == 0
                                       ? std::to_string(limit.count() / 1000) + " s"
                                       : std::to_string(limit.count()) + " ms"));
    });
    whole->start(call.limit);
    QObject::connect(reply, &QNetworkReply::finished, owner_.get(), [reply, pending] {
        if (pending->cut.empty()) {
            pending->body += Bytes(reply->readAll());
        }
        ApiAnswer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (pending->cut.empty() && status.isValid() && pending->body.size() <= kMostAnswerBytes) {
            answer.status = status.toInt();
            answer.body = std::move(pending->body);
            answer.setCookie = Bytes(reply->rawHeader("Set-Cookie"));
        } else {
            answer.error =
                !pending->cut.empty() ? pending->cut : reply->errorString().toStdString();
            if (pending->peer != PeerJudgement::Verdict::kGoOn) {
                answer.peer = pending->peer;
                answer.peerFingerprint = pending->fingerprint;
            }
        }
        reply->deleteLater();
        if (pending->done) {
            auto finish = std::move(pending->done);
            finish(std::move(answer));
        }
    });
}

void QtApiLink::Open(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& headers, Events events,
                     std::chrono::milliseconds quiet) {
    Close();
    events_ = std::move(events);
    quiet_ = quiet;
    QUrl url(base_.toString() + QString::fromStdString(path));
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                         : QStringLiteral("ws"));
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(ToBytes(name), ToBytes(value));
    }
    socket_ = std::make_unique<QWebSocket>();
    if (url.scheme() == QLatin1String("wss")) {
        socket_->setSslConfiguration(PinnedOnly());
    }
    socket_->setMaxAllowedIncomingMessageSize(kMostMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMostMessageBytes);
    // The same proxies as the requests (none for this machine).
    EnvironmentProxyFactory proxies;
    const QList<QNetworkProxy> found = proxies.queryProxy(QNetworkProxyQuery(base_));
    if (!found.isEmpty()) {
        socket_->setProxy(found.first());
    }
    QWebSocket* socket = socket_.get();
    QObject::connect(socket, &QWebSocket::sslErrors, owner_.get(), [this, socket] {
        std::string fingerprint;
        const PeerJudgement judged =
            JudgePeer(socket->sslConfiguration().peerCertificate(), fingerprint);
        if (judged.verdict == PeerJudgement::Verdict::kGoOn) {
            socket->ignoreSslErrors();
        } else {
            EndSocket(judged.why);
        }
    });
    QObject::connect(socket, &QWebSocket::connected, owner_.get(), [this] {
        sinceHeard_.restart();
        if (events_.opened) {
            events_.opened();
        }
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, owner_.get(),
                     [this](const QString& text) {
                         sinceHeard_.restart();
                         asked_ = false;
                         if (events_.message) {
                             events_.message(text.toStdString());
                         }
                     });
    QObject::connect(socket, &QWebSocket::pong, owner_.get(), [this] {
        sinceHeard_.restart();
        asked_ = false;
    });
    QObject::connect(socket, &QWebSocket::disconnected, owner_.get(), [this, socket] {
        const QString reason = socket->closeReason();
        EndSocket(reason.isEmpty() ? socket->errorString().toStdString() : reason.toStdString());
    });
    // Qt 6.4 names the signal like the getter.
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     owner_.get(),
                     [this, socket] { EndSocket(socket->errorString().toStdString()); });
    sinceHeard_.start();
    asked_ = false;
    if (quiet_.count() > 0) {
        life_.start(std::max<std::chrono::milliseconds>(quiet_ / 4, std::chrono::milliseconds(50)));
    }
    socket_->open(request);
}

void QtApiLink::CheckLife() {
    if (!socket_ || quiet_.count() <= 0 || sinceHeard_.elapsed() < quiet_.count()) {
        return;
    }
    if (socket_->state() != QAbstractSocket::ConnectedState || asked_) {
        EndSocket("no sign of life within " + std::to_string(2 * quiet_.count() / 1000) + " s");
        return;
    }
    asked_ = true;
    sinceHeard_.restart();
    socket_->ping();
}

void QtApiLink::EndSocket(const std::string& why) {
    if (!socket_) {
        return;
    }
    life_.stop();
    socket_->disconnect(owner_.get());
    socket_->abort();
    ended_ = std::move(socket_);
    After(std::chrono::milliseconds(0), [this] { ended_.reset(); });
    Events events = std::move(events_);
    events_ = {};
    if (events.closed) {
        events.closed(why.empty() ? std::string("the connection was closed") : why);
    }
}

void QtApiLink::Close() {
    if (!socket_) {
        return;
    }
    events_ = {};
    EndSocket({});
}

void QtApiLink::After(std::chrono::milliseconds delay, std::function<void()> work) {
    QTimer::singleShot(delay, owner_.get(), std::move(work));
}

}  // namespace tolvar
