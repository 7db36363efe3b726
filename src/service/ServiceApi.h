#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "api/AccessFile.h"
#include "api/ApiMessage.h"
#include "api/LoginSessions.h"
#include "api/LoginThrottle.h"
#include "api/MetricsText.h"
#include "api/RequestFields.h"
#include "console/ServerAnswer.h"
#include "monitor/ServerTotals.h"
#include "service/ApiSettingsRoutes.h"
#include "service/ApiStaticRoutes.h"
#include "service/LocalSocketPlace.h"
#include "service/PasswordChecks.h"
#include "service/PostedWork.h"

namespace tolvar {

class IniFile;
class ApiEventRoutes;
class ApiSettingsRoutes;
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
    void Route(api::ApiRequest request, api::Reply reply);
    void Login(const api::ApiRequest& request, api::Reply reply);
    void Logout(const api::ApiRequest& request, api::Reply reply);
    void State(api::Reply reply);
    void Command(const api::ApiRequest& request, api::Reply reply);
    void Clients(const api::QueryOptions& options, api::Reply reply);
    void Servers(const api::QueryOptions& options, api::Reply reply);
    void Stats(api::Reply reply);
    void Samples(const api::QueryOptions& options, api::Reply reply);
    void Metrics(api::Reply reply);
    void Timed(std::chrono::steady_clock::time_point asked);
    // `reply`, counted in answered_ for as long as the API lives.
    api::Reply Counted(api::Reply reply);
    // Sends `command` and hands its answer to `take`; refuses when eserver does not run or
    // the command is not one line.
    void Query(const std::string& command, const api::Reply& reply,
               std::function<void(const ServerAnswer&)> take);
    bool LoadAccess();
    bool EnsurePassword();
    std::string SessionCookie(const api::ApiRequest& request) const;

    ServerService& service_;
    const ServiceLog& log_;
    std::string folder_;
    // Held by the API alone: an answer that comes after the API has gone (a console turn ends
    // while the service is torn down) finds it expired and leaves the API's members alone.
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
    PostedWork requests_;  // from the network thread to the routes
    std::unique_ptr<api::HttpService> http_;
    std::unique_ptr<ApiEventRoutes> events_;       // /api/log and /api/events
    std::unique_ptr<ApiSettingsRoutes> settings_;  // /api/settings and its apply
    ApiStaticRoutes statics_;                      // the web panel's files and texts
    LocalSocketPlace socketPlace_;
    api::Access access_;
    api::LoginSessions sessions_;
    api::LoginThrottle throttle_;
    bool metricsOpen_ = false;
    // Logins waiting for their password check (Argon2id takes tens of milliseconds on
    // purpose); a few at a time, the rest are told to come back.
    std::atomic<int> checking_{0};
    ServerTotals totals_;  // of the latest "vs", kept across answers as the page keeps them
    // What the API answered, by status, for /metrics; and how long answers to commands took.
    std::map<int, std::uint64_t> answered_;
    api::HistogramCounts answerSeconds_{{0.5, 0.7, 1, 2, 5, 10, 30}};
    // Last, so it ends first: a check in progress still finds the queue it posts to.
    PasswordChecks checks_;
};

}  // namespace tolvar
