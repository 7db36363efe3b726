#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "api/AccessFile.h"
#include "api/ApiMessage.h"
#include "api/LoginSessions.h"
#include "api/LoginThrottle.h"

namespace tolvar {

class IniFile;
class ServerService;
class ServiceLog;
class OutputReceiver;

namespace api {
class HttpService;
}

// The service's control API: the HTTP listener of [Service] listen, who may use it (the
// password, the scripts' tokens, the browsers' sessions), and the routes, each run on the event
// loop's thread beside the service, so a route sees the session as the service does and never
// waits: a console command's answer comes back through the session's delivery.
class ServiceApi : public QObject {
    Q_OBJECT

  public:
    // `service` and `log` outlive the API; `folder` is the server's folder.
    ServiceApi(ServerService& service, const ServiceLog& log, std::string folder);
    ~ServiceApi() override;

    // Reads who may use the service (making the first password when there is none) and starts
    // the listener [Service] of `ini` asks for. False when the service must not run: the
    // reason is logged.
    bool Start(const IniFile& ini);
    // The port listened on, once started (a configured port 0 takes a free one).
    std::uint16_t Port() const;

  private:
    class AnswerReceiver;

    void Route(api::ApiRequest request, api::Reply reply);
    void Login(const api::ApiRequest& request, api::Reply reply);
    void Logout(const api::ApiRequest& request, api::Reply reply);
    void State(api::Reply reply);
    void Command(const api::ApiRequest& request, api::Reply reply);
    bool LoadAccess();
    bool EnsurePassword();
    std::string SessionCookie(const api::ApiRequest& request) const;

    ServerService& service_;
    const ServiceLog& log_;
    std::string folder_;
    std::unique_ptr<api::HttpService> http_;
    api::Access access_;
    api::LoginSessions sessions_;
    api::LoginThrottle throttle_;
    bool metricsOpen_ = false;
    // Password checks run on threads of their own (Argon2id takes tens of milliseconds on
    // purpose); a few at a time, the rest are told to come back.
    std::atomic<int> checking_{0};
    std::set<std::shared_ptr<OutputReceiver>> waiting_;
    QThreadPool checks_;
};

}  // namespace tolvar
