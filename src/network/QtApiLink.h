#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <memory>

#include "network/ApiLink.h"

namespace tolvar {

// The API link through Qt Network and Qt WebSockets, with proxies from the environment except
// for this machine. Cookies are the caller's: none is kept or sent by the library itself.
class QtApiLink : public ApiLink {
  public:
    QtApiLink();
    ~QtApiLink() override;

    void SetBase(const std::string& base) override;
    void SetPeerCheck(PeerCheck check) override;
    void Send(ApiCall call, std::function<void(ApiAnswer)> done) override;
    void Open(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& headers, Events events,
              std::chrono::milliseconds quiet) override;
    void Close() override;
    void After(std::chrono::milliseconds delay, std::function<void()> work) override;

  private:
    void EndSocket(const std::string& why);
    PeerJudgement JudgePeer(const QSslCertificate& certificate, std::string& fingerprint) const;
    void CheckLife();

    QUrl base_;
    PeerCheck peerCheck_;
    QNetworkAccessManager manager_;
    // Parent of every pending reply and timer: destroyed first, it cuts their connections.
    std::unique_ptr<QObject> owner_;
    std::unique_ptr<QWebSocket> socket_;
    // A socket that ended, perhaps inside one of its own signals: it goes on the next turn.
    std::unique_ptr<QWebSocket> ended_;
    Events events_;
    QTimer life_;
    QElapsedTimer sinceHeard_;
    std::chrono::milliseconds quiet_{0};
    bool asked_ = false;  // a ping is on its way
};

}  // namespace tolvar
