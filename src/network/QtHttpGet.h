#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include "network/HttpGet.h"

class QNetworkReply;

namespace tolvar {

// The request through Qt Network, with proxies from the environment except for this machine.
class QtHttpGet : public HttpGet {
  public:
    QtHttpGet();
    ~QtHttpGet() override;

    void Start(const HttpGetOrder& order, HttpGetEvents events) override;
    bool Held() const override { return !reply_.isNull(); }
    void Drop() override;
    void Abort() override;

    bool HasStatus() const override;
    int Status() const override;
    std::string ReasonPhrase() const override;
    std::optional<std::string> Header(const std::string& name) const override;
    bool IsOpen() const override;
    long long Available() const override;
    std::string Read(std::size_t most) override;
    std::string ReadAll() override;
    HttpGetError Error() const override;
    std::string ErrorText() const override;

  private:
    QNetworkAccessManager manager_;
    QObject receiver_;  // the events' connections, cut in one go by Drop
    QPointer<QNetworkReply> reply_;
    HttpGetEvents events_;
};

}  // namespace tolvar
