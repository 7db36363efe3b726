#include "service/ServiceApi.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "api/HttpService.h"
#include "api/PasswordHash.h"
#include "api/RequestAccess.h"
#include "api/RequestFields.h"
#include "api/SecretText.h"
#include "config/IniFile.h"
#include "config/OwnFile.h"
#include "config/SettingValue.h"
#include "console/ReceiverHandle.h"
#include "control/ServerMessages.h"
#include "monitor/ClientListOptions.h"
#include "monitor/ClientsCommand.h"
#include "monitor/ParseGAnswer.h"
#include "monitor/ParseVcAnswer.h"
#include "monitor/ParseVsAnswer.h"
#include "monitor/StatsSamples.h"
#include "service/ApiEventRoutes.h"
#include "service/ApiExecutableRoute.h"
#include "service/ApiSettingsRoutes.h"
#include "service/ApiStaticRoutes.h"
#include "service/ServerService.h"
#include "service/ServiceLog.h"

namespace tolvar {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr char kSessionCookie[] = "tolvard_session";
constexpr char kCsrfHeader[] = "x-csrf-token";
constexpr int kChecksAtOnce = 4;

api::ApiResponse JsonResponse(int status, const json& body) {
    api::ApiResponse response;
    response.status = status;
    // Texts of eserver or of the file may hold bytes that are no UTF-8: replaced, not refused.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1";
}

// "ADDRESS:PORT" or "[IPV6]:PORT"; false when it is neither.
bool SplitListen(const std::string& text, std::string& address, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    address = text.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    unsigned long value = 0;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || value > 65535)
            return false;
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    if (value > 65535 || address.empty())
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::optional<long long> Count(const std::string& text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

ServiceApi::ServiceApi(ServerService& service, const ServiceLog& log, std::string folder)
    : service_(service),
      log_(log),
      folder_(std::move(folder)),
      events_(std::make_unique<ApiEventRoutes>(service)),
      settings_(std::make_unique<ApiSettingsRoutes>(service)) {}

ServiceApi::~ServiceApi() {
    // Answers still waiting for a console turn outlive the API in the turns' queue; from here on
    // they touch nothing of it.
    alive_.reset();
    // The listener first: no request reaches the event loop from here on.
    if (http_)
        http_->Stop();
    RemoveLocalSocketFolder(socketPlace_);
}

std::uint16_t ServiceApi::Port() const {
    return http_ ? http_->TcpPort() : 0;
}

bool ServiceApi::LoadAccess() {
    std::string error;
    if (!api::LoadAccess(folder_ + "/" + api::kAccessFileName, access_, error)) {
        log_.Error("the API's access file cannot be used, so the API does not start: " + error);
        return false;
    }
    return true;
}

bool ServiceApi::EnsurePassword() {
    if (!access_.passwordHash.empty())
        return true;
    // 18 random bytes: 24 characters of a URL-safe alphabet, 144 bits.
    std::string password = api::RandomToken(18);
    access_.passwordHash = api::HashPassword(password);
    const std::string passwordFile = folder_ + "/" + api::kFirstPasswordFileName;
    std::string error;
    int code = 0;
    const bool written = WriteOwnFile(passwordFile, password + "\n", &code);
    api::WipeSecret(password);
    if (access_.passwordHash.empty() || !written ||
        !api::SaveAccess(folder_ + "/" + api::kAccessFileName, access_, error)) {
        log_.Error("the API's first password could not be made and stored" +
                   (error.empty() ? std::string() : ": " + error));
        return false;
    }
    // Where it is, never what it is.
    log_.Info("the API's password was made; it is in " + passwordFile +
              " (readable by this user alone; tolvard --set-password changes it)");
    return true;
}

bool ServiceApi::Start(const IniFile& ini) {
    // The environment's TOLVARD_LISTEN stands above the file, for a unit that sets the address
    // itself and for tests that must not meet on the default port.
    const char* fromEnvironment = std::getenv("TOLVARD_LISTEN");
    const std::string listen = fromEnvironment != nullptr && *fromEnvironment != '\0'
                                   ? std::string(fromEnvironment)
                                   : ReadText(ini, setting::kServiceListen);
    if (listen == "off") {
        log_.Info("the API is off ([Service] listen=off)");
        return true;
    }
    std::string address;
    std::uint16_t port = 0;
    if (!SplitListen(listen, address, port)) {
        log_.Error("[Service] listen=" + listen + " is not ADDRESS:PORT; the API does not start");
        return false;
    }
    if (!api::SecretsReady() || !LoadAccess() || !EnsurePassword())
        return false;
    metricsOpen_ = ReadFlag(ini, setting::kServiceMetricsOpen);

    http_ = std::make_unique<api::HttpService>(api::HttpLimits{}, [this](api::ApiRequest request,
                                                                         api::Reply reply) {
        // On the network thread: the route runs on the event loop's.
        requests_.Post([this, request = std::move(request), reply = std::move(reply)]() mutable {
            Route(std::move(request), std::move(reply));
        });
    });
    const std::string certificate = ReadText(ini, setting::kServiceTlsCert);
    const std::string key = ReadText(ini, setting::kServiceTlsKey);
    std::string error;
    const bool tls = !certificate.empty() || !key.empty();
    if (tls && !http_->UseTls(certificate, key, error)) {
        log_.Error("the API does not start: " + error);
        return false;
    }
    if (!tls && !IsLoopback(address) && !ReadFlag(ini, setting::kServiceAllowPlainRemote)) {
        log_.Error("the API would listen on " + address +
                   " without TLS, where passwords and sessions could be read on the way; set "
                   "[Service] tlsCert and tlsKey, or allowPlainRemote=true to allow it");
        return false;
    }
    if (!http_->ListenTcp(address, port, error)) {
        log_.Error("the API does not start: " + error);
        return false;
    }
    socketPlace_ = ChooseLocalSocketPlace(folder_, std::getenv("RUNTIME_DIRECTORY"),
                                          std::getenv("XDG_RUNTIME_DIR"));
    if (!socketPlace_.path.empty() && (!MakeLocalSocketFolder(socketPlace_, error) ||
                                       !http_->ListenUnix(socketPlace_.path, error))) {
        log_.Error("the API does not start: " + error);
        return false;
    }
    statics_.Load(ini, log_);
    http_->Start();
    log_.Info("the API listens on " + std::string(tls ? "https://" : "http://") +
              (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
              std::to_string(http_->TcpPort()) + "/");
    log_.Info(
        socketPlace_.path.empty()
            ? std::string("no local socket: neither RUNTIME_DIRECTORY nor XDG_RUNTIME_DIR is set")
            : "the API's local socket for this user's tools is " + socketPlace_.path);
    return true;
}

std::string ServiceApi::SessionCookie(const api::ApiRequest& request) const {
    const std::string* cookie = request.Header("cookie");
    return cookie ? api::CookieValue(*cookie, kSessionCookie) : std::string();
}

api::Reply ServiceApi::Counted(api::Reply reply) {
    return [this, alive = std::weak_ptr<const char>(alive_),
            reply = std::move(reply)](api::ApiResponse response) {
        if (alive.lock())
            ++answered_[response.status];
        reply(std::move(response));
    };
}

void ServiceApi::Route(api::ApiRequest request, api::Reply plainReply) {
    // Every answer is counted by its status for /metrics.
    api::Reply reply = Counted(std::move(plainReply));
    api::Credentials credentials;
    if (const auto csrf = sessions_.Touch(SessionCookie(request), Clock::now())) {
        credentials.session = true;
        const std::string* sent = request.Header(kCsrfHeader);
        credentials.csrf = sent && api::SameSecret(*sent, *csrf);
    }
    if (const std::string* authorization = request.Header("authorization")) {
        const std::string token = api::BearerToken(*authorization);
        if (!token.empty()) {
            const std::string digest = api::TokenDigest(token);
            for (const auto& [name, known] : access_.tokens) {
                credentials.bearer = credentials.bearer || api::SameSecret(digest, known);
            }
        }
    }
    if (const std::string* origin = request.Header("origin")) {
        credentials.origin = true;
        const std::string* host = request.Header("host");
        credentials.sameOrigin = host && api::OriginNamesHost(*origin, *host, request.overTls);
    }
    credentials.webSocket = request.webSocket;
    // The listener lets only this user's processes in by the local socket.
    credentials.localUser = request.peerAddress == "unix";
    switch (api::JudgeRequest(request.method, request.path, credentials, metricsOpen_)) {
        case api::Verdict::kAllowed:
            break;
        case api::Verdict::kUnauthorized:
            reply(api::ErrorResponse(401, "unauthorized", "Log in first, or send a token."));
            return;
        case api::Verdict::kForbidden:
            reply(api::ErrorResponse(403, "forbidden",
                                     "Refused: a change needs the CSRF header, and a browser "
                                     "request must come from the service's own pages."));
            return;
    }

    // The route files answer their own paths, one line each.
    if (events_->Take(request, reply))
        return;
    if (settings_->Take(request, reply))
        return;
    if (statics_.Take(request, reply))
        return;
    if (TakeExecutablesRequest(request, reply))
        return;
    const auto is = [&](const char* method, const char* path) {
        return request.method == method && request.path == path;
    };
    if (is("POST", "/api/login")) {
        Login(request, std::move(reply));
    } else if (is("POST", "/api/logout")) {
        Logout(request, std::move(reply));
    } else if (is("GET", "/api/state")) {
        State(std::move(reply));
    } else if (is("POST", "/api/server/start")) {
        service_.StartServer();
        State(std::move(reply));
    } else if (is("POST", "/api/server/stop")) {
        service_.StopServer();
        State(std::move(reply));
    } else if (is("POST", "/api/command")) {
        Command(request, std::move(reply));
    } else if (is("GET", "/metrics")) {
        Metrics(std::move(reply));
    } else if (is("GET", "/api/clients") || is("GET", "/api/servers") || is("GET", "/api/stats") ||
               is("GET", "/api/samples")) {
        std::string why;
        const auto options = api::ParseQuery(request.query, why);
        if (!options) {
            reply(api::ErrorResponse(400, "bad_query", why));
        } else if (request.path == "/api/clients") {
            Clients(*options, std::move(reply));
        } else if (request.path == "/api/servers") {
            Servers(*options, std::move(reply));
        } else if (request.path == "/api/stats") {
            Stats(std::move(reply));
        } else {
            Samples(*options, std::move(reply));
        }
    } else {
        reply(api::ErrorResponse(404, "not_found", "There is nothing at " + request.path + "."));
    }
}

void ServiceApi::Login(const api::ApiRequest& request, api::Reply reply) {
    const std::string peer = request.peerAddress;
    const auto wait = throttle_.Wait(peer, Clock::now());
    if (wait.count() > 0) {
        auto response = api::ErrorResponse(
            429, "too_many_attempts",
            "Too many failed logins; try again in " + std::to_string(wait.count()) + " s.");
        response.headers.emplace_back("Retry-After", std::to_string(wait.count()));
        reply(std::move(response));
        return;
    }
    const auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("password") || !body["password"].is_string()) {
        reply(api::ErrorResponse(400, "bad_request", "Send {\"password\": TEXT}."));
        return;
    }
    if (checking_.load() >= kChecksAtOnce) {
        reply(api::ErrorResponse(503, "busy", "Too many logins at once; try again."));
        return;
    }
    ++checking_;
    const bool tls = request.overTls;
    checks_.Run([this, hash = access_.passwordHash, password = body["password"].get<std::string>(),
                 peer, tls, reply = std::move(reply)]() mutable {
        const bool matches = api::PasswordMatches(hash, password);
        api::WipeSecret(password);
        requests_.Post([this, matches, peer, tls, reply = std::move(reply)]() {
            --checking_;
            if (!matches) {
                throttle_.Failed(peer, Clock::now());
                log_.Warning("API login refused from " + peer);
                reply(api::ErrorResponse(401, "wrong_password", "The password is wrong."));
                return;
            }
            throttle_.Succeeded(peer);
            const auto opened = sessions_.Open(Clock::now());
            auto response = JsonResponse(200, json{{"csrf", opened.csrf}});
            response.headers.emplace_back(
                "Set-Cookie", std::string(kSessionCookie) + "=" + opened.cookie +
                                  "; Path=/; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : ""));
            log_.Info("API login from " + peer);
            reply(std::move(response));
        });
    });
}

void ServiceApi::Logout(const api::ApiRequest& request, api::Reply reply) {
    sessions_.Close(SessionCookie(request));
    auto response = JsonResponse(200, json::object());
    response.headers.emplace_back(
        "Set-Cookie",
        std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
    reply(std::move(response));
}

void ServiceApi::State(api::Reply reply) {
    const ServerState state = service_.Session().State();
    const ServerStats& stats = service_.LatestStats();
    json body{{"phase", PhaseName(state.phase)},
              {"running", state.phase == ServerState::Phase::kRunning},
              {"state", DescribeServerState(state)},
              {"runs", state.run},
              {"version", TOLVAR_VERSION}};
    body["since"] = state.since != 0 ? json(static_cast<long long>(state.since)) : json(nullptr);
    const auto clients = Count(stats.connectedClients);
    body["clients"] = clients ? json(*clients) : json(nullptr);
    reply(JsonResponse(200, body));
}

void ServiceApi::Command(const api::ApiRequest& request, api::Reply reply) {
    const auto body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("command") || !body["command"].is_string()) {
        reply(api::ErrorResponse(400, "bad_request", "Send {\"command\": TEXT}."));
        return;
    }
    const std::string command = body["command"].get<std::string>();
    const std::string* sentId = request.Header("x-request-id");
    std::optional<std::string> id = sentId ? std::optional(*sentId) : std::nullopt;
    Query(command, reply, [this, reply, command, id](const ServerAnswer& answer) {
        events_->AnswerFinished(id ? &*id : nullptr, command, answer);
        reply(JsonResponse(200, json{{"answer", answer.text}, {"complete", answer.complete}}));
    });
}

void ServiceApi::Query(const std::string& command, const api::Reply& reply,
                       std::function<void(const ServerAnswer&)> take) {
    if (!service_.Session().IsRunning()) {
        reply(api::ErrorResponse(409, "not_running", kNotRunningMessage));
        return;
    }
    // `take` may use the API; an answer after its end only reaches the client.
    const auto asked = service_.Turns().Ask(
        command, [alive = std::weak_ptr<const char>(alive_), reply,
                  take = std::move(take)](const std::optional<ServerAnswer>& answer) {
            if (answer && alive.lock()) {
                take(*answer);
            } else {
                reply(api::ErrorResponse(503, "no_answer",
                                         "eserver stopped or said nothing before its turn ended."));
            }
        });
    if (asked == ConsoleTurns::Asked::kNotOneLine) {
        reply(api::ErrorResponse(422, "not_one_line",
                                 "A command is one line: it may not hold a line break or a NUL."));
    } else if (asked == ConsoleTurns::Asked::kTooMany) {
        reply(api::ErrorResponse(503, "busy", "Too many console commands wait; try again."));
    }
}

void ServiceApi::Clients(const api::QueryOptions& options, api::Reply reply) {
    // The Clients page's command for these options: "vc", the count, the range.
    ClientListOptions list;
    list.limit = options.limit.has_value();
    list.count = options.limit.value_or(list.count);
    list.range = options.range.has_value();
    list.rangeText = options.range.value_or(list.rangeText);
    const auto asked = std::chrono::steady_clock::now();
    Query(ClientsCommand(list), reply, [this, reply, asked](const ServerAnswer& answer) {
        Timed(asked);
        json rows = json::array();
        for (const ClientRow& row : ParseVcAnswer(answer.text)) {
            rows.push_back({{"num", row.num},
                            {"id", row.id},
                            {"name", row.name},
                            {"version", row.version},
                            {"low", row.low},
                            {"share", row.share},
                            {"searches", row.searches},
                            {"flags", row.flags}});
        }
        reply(JsonResponse(200, json{{"rows", std::move(rows)}, {"complete", answer.complete}}));
    });
}

void ServiceApi::Servers(const api::QueryOptions& options, api::Reply reply) {
    const bool working = options.working.value_or(false);
    const auto asked = std::chrono::steady_clock::now();
    Query(working ? "vs working" : "vs", reply,
          [this, reply, working, asked](const ServerAnswer& answer) {
              Timed(asked);
              const VsAnswer parsed = ParseVsAnswer(answer.text, working, totals_);
              totals_ = parsed.totals;
              json rows = json::array();
              for (const KnownServerRow& row : parsed.rows) {
                  rows.push_back({{"num", row.num},
                                  {"name", row.name},
                                  {"ip", row.ip},
                                  {"port", row.port},
                                  {"users", row.users},
                                  {"files", row.files}});
              }
              reply(JsonResponse(200, json{{"rows", std::move(rows)},
                                           {"totals",
                                            {{"users", parsed.totals.totalUsers},
                                             {"files", parsed.totals.files},
                                             {"workingServers", parsed.totals.workingServers}}},
                                           {"complete", answer.complete}}));
          });
}

void ServiceApi::Stats(api::Reply reply) {
    const auto asked = std::chrono::steady_clock::now();
    Query("g", reply, [this, reply, asked](const ServerAnswer& answer) {
        Timed(asked);
        const ServerStats stats = ParseGAnswer(answer.text, ServerStats{});
        reply(JsonResponse(200, json{{"connectedClients", stats.connectedClients},
                                     {"zlibClients", stats.zlibClients},
                                     {"eMuleClients", stats.eMuleClients},
                                     {"mlTolvarClients", stats.mlTolvarClients},
                                     {"servers", stats.servers},
                                     {"workingServers", stats.workingServers},
                                     {"filesShared", stats.filesShared},
                                     {"uptime", stats.uptime},
                                     {"complete", answer.complete}}));
    });
}

void ServiceApi::Samples(const api::QueryOptions& options, api::Reply reply) {
    const auto since = static_cast<std::int64_t>(options.since.value_or(0));
    json samples = json::array();
    for (const StatsSample& sample : service_.Samples().Samples()) {
        if (sample.time <= since)
            continue;
        const auto count = [](const std::optional<std::int64_t>& value) {
            return value ? json(*value) : json(nullptr);
        };
        samples.push_back({{"time", sample.time},
                           {"clients", count(sample.clients)},
                           {"servers", count(sample.servers)},
                           {"files", count(sample.files)}});
    }
    reply(JsonResponse(200, json{{"samples", std::move(samples)}}));
}

void ServiceApi::Timed(std::chrono::steady_clock::time_point asked) {
    answerSeconds_.Observe(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
}

void ServiceApi::Metrics(api::Reply reply) {
    const ServerState state = service_.Session().State();
    const ServerStats& stats = service_.LatestStats();
    api::MetricsText metrics;
    metrics.Family("tolvard_eserver_up", "gauge", "Whether eserver runs (1) or not (0).");
    metrics.Sample("tolvard_eserver_up", state.phase == ServerState::Phase::kRunning ? 1 : 0);
    metrics.Family("tolvard_eserver_start_time_seconds", "gauge",
                   "When the latest run of eserver started, in seconds since the epoch.");
    metrics.Sample("tolvard_eserver_start_time_seconds", static_cast<double>(state.since));
    metrics.Family("tolvard_eserver_runs_total", "counter",
                   "Runs of eserver since the service started.");
    metrics.Sample("tolvard_eserver_runs_total", state.run);
    const auto gauge = [&](const char* name, const char* help, const std::string& field) {
        const auto value = CountOf(field);
        metrics.Family(name, "gauge", help);
        metrics.Sample(name, value ? static_cast<double>(*value) : std::nan(""));
    };
    gauge("tolvard_clients", "Connected clients in the latest statistics.", stats.connectedClients);
    gauge("tolvard_files", "Shared files in the latest statistics.", stats.filesShared);
    gauge("tolvard_servers", "Known servers in the latest statistics.", stats.servers);
    gauge("tolvard_working_servers", "Working servers in the latest statistics.",
          stats.workingServers);
    metrics.Histogram("tolvard_answer_duration_seconds",
                      "How long eserver took to answer the API's console commands.",
                      answerSeconds_);
    metrics.Family("tolvard_api_requests_total", "counter", "API answers by their HTTP status.");
    for (const auto& [status, count] : answered_) {
        metrics.Sample("tolvard_api_requests_total", static_cast<double>(count),
                       {{"status", std::to_string(status)}});
    }
    api::ApiResponse response;
    response.contentType = "text/plain; version=0.0.4; charset=utf-8";
    response.body = metrics.Text();
    reply(std::move(response));
}

}  // namespace tolvar
