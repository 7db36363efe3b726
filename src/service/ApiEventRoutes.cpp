#include "service/ApiEventRoutes.h"

#include <QMetaObject>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "api/EventChannel.h"
#include "service/ServerService.h"

namespace tolvar {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Lines are taken from the log a few at a time, so a page of long lines never copies much more
// than it sends.
constexpr std::size_t kLinesPerTake = 64;

std::string Text(const json& value) {
    // eserver's lines may hold bytes that are no UTF-8: replaced, not refused.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

const char* StreamName(OutputLog::Stream stream) {
    switch (stream) {
        case OutputLog::Stream::kOut:
            return "stdout";
        case OutputLog::Stream::kErr:
            return "stderr";
        case OutputLog::Stream::kNote:
            return "note";
    }
    return "stdout";
}

// The kept lines after `after`, within the bounds of one answer. `missed` counts the lines after
// `after` that the log let go before they could be taken, `next` is the `after` to ask with next.
struct Page {
    json lines = json::array();
    std::uint64_t missed = 0;
    std::uint64_t next = 0;
    std::size_t bytes = 0;  // of the lines' texts
};

Page TakePage(const OutputLog& log, std::uint64_t after) {
    Page page;
    page.next = after;
    bool first = true;
    while (page.lines.size() < ApiEventRoutes::kMostLines) {
        const std::size_t most =
            std::min(kLinesPerTake, ApiEventRoutes::kMostLines - page.lines.size());
        const std::vector<OutputLog::Line> taken = log.LinesAfter(page.next, most);
        if (taken.empty())
            break;
        if (first && taken.front().number > after + 1)
            page.missed = taken.front().number - after - 1;
        first = false;
        for (const OutputLog::Line& line : taken) {
            // At least one line, however long, so that a page always gets on.
            if (!page.lines.empty() && page.bytes + line.text.size() > ApiEventRoutes::kMostBytes)
                return page;
            page.bytes += line.text.size();
            page.lines.push_back(
                {{"line", line.number}, {"stream", StreamName(line.stream)}, {"text", line.text}});
            page.next = line.number;
        }
        if (taken.size() < most)
            break;
    }
    return page;
}

}  // namespace

ApiEventRoutes::ApiEventRoutes(ServerService& service) : service_(service) {
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, &ApiEventRoutes::Frame);
    connect(&service_, &ServerService::StateChanged, this, &ApiEventRoutes::OnStateChanged);
    connect(&service_, &ServerService::SampleAdded, this, &ApiEventRoutes::OnSampleAdded);
    // From the reader's thread, with the log locked: only a call by name is posted.
    news_ =
        std::make_shared<OutputLog::Listener>([this] { newsPosted_.Post([this] { OnNews(); }); });
    service_.Session().Log().AddListener(news_);
}

ApiEventRoutes::~ApiEventRoutes() {
    // Once this returns no news is on its way, and Qt drops what was posted.
    news_->Stop();
    for (Client& client : clients_)
        client.channel->Close();
}

bool ApiEventRoutes::Take(const api::ApiRequest& request, const api::Reply& reply) {
    if (request.method != "GET" || (request.path != "/api/log" && request.path != "/api/events"))
        return false;
    std::string why;
    const auto options = api::ParseQuery(request.query, why);
    if (!options) {
        reply(api::ErrorResponse(400, "bad_query", why));
    } else if (request.path == "/api/log") {
        Log(*options, reply);
    } else if (request.webSocket) {
        Open(*options, reply);
    } else {
        reply(api::ErrorResponse(400, "not_websocket",
                                 "/api/events is a WebSocket: ask with an upgrade."));
    }
    return true;
}

void ApiEventRoutes::Log(const api::QueryOptions& options, const api::Reply& reply) {
    const OutputLog& log = service_.Session().Log();
    const std::uint64_t last = log.LastNumber();
    const std::uint64_t kept = log.LineCount();
    Page page = TakePage(log, std::min(options.after.value_or(0), last));
    const bool more = page.next < log.LastNumber();
    api::ApiResponse response;
    response.body = Text(json{{"first", last + 1 - std::min<std::uint64_t>(kept, last)},
                              {"last", std::max(last, page.next)},
                              {"next", page.next},
                              {"missed", page.missed},
                              {"more", more},
                              {"lines", std::move(page.lines)}});
    response.headers.emplace_back("Cache-Control", "no-store");
    reply(std::move(response));
}

void ApiEventRoutes::Open(const api::QueryOptions& options, const api::Reply& reply) {
    api::ApiResponse response;
    const std::optional<std::uint64_t> after = options.after;
    // On the network thread once the handshake is done: the client joins on the event loop's.
    response.upgrade = [this, after](std::shared_ptr<api::EventChannel> channel) {
        joining_.Post([this, after, channel = std::move(channel)] { Join(channel, after); });
    };
    reply(std::move(response));
}

void ApiEventRoutes::Join(const std::shared_ptr<api::EventChannel>& channel,
                          std::optional<std::uint64_t> after) {
    DropClosed();
    if (clients_.size() >= kMostClients) {
        channel->Close();
        return;
    }
    const OutputLog& log = service_.Session().Log();
    const std::uint64_t last = log.LastNumber();
    const std::uint64_t kept = log.LineCount();
    Client client;
    client.channel = channel;
    // Without `after` the client takes what comes from now on; with it, what it missed first.
    client.seen = std::min(after.value_or(last), last);
    json hello{{"type", "hello"},
               {"first", last + 1 - std::min<std::uint64_t>(kept, last)},
               {"last", last},
               {"after", client.seen},
               {"state", json::parse(StateBody(), nullptr, false)}};
    if (!SendTo(client, Text(hello)))
        return;
    clients_.push_back(std::move(client));
    if (clients_.back().seen < last) {
        if (!frame_.isActive())
            frame_.start(0);
    } else {
        AwaitNews();
    }
}

void ApiEventRoutes::OnNews() {
    if (clients_.empty() || frame_.isActive())
        return;
    // A line after a quiet time goes out at once; a flood keeps to one batch a frame.
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastFrame_);
    frame_.start(std::clamp(kFrame - since, std::chrono::milliseconds(0), kFrame));
}

void ApiEventRoutes::Frame() {
    lastFrame_ = Clock::now();
    const OutputLog& log = service_.Session().Log();
    // Clients that have seen the same line get the same messages, made once.
    struct Made {
        std::string body;
        std::uint64_t next;
    };
    std::map<std::uint64_t, Made> made;
    for (Client& client : clients_) {
        for (std::size_t sent = 0;;) {
            auto at = made.find(client.seen);
            if (at == made.end()) {
                Page page = TakePage(log, client.seen);
                json body{{"type", "lines"}, {"missed", page.missed}, {"lines", json::array()}};
                if (!page.lines.empty()) {
                    body["first"] = page.lines.front()["line"];
                    body["last"] = page.next;
                    body["lines"] = std::move(page.lines);
                }
                at = made.emplace(client.seen, Made{Text(body), page.next}).first;
            }
            const std::size_t size = at->second.body.size();
            if (at->second.next == client.seen || (sent > 0 && sent + size > kFrameBytes))
                break;
            client.seen = at->second.next;
            sent += size;
            if (!SendTo(client, at->second.body))
                break;
        }
    }
    DropClosed();
    const std::uint64_t last = log.LastNumber();
    const bool behind = std::any_of(clients_.begin(), clients_.end(),
                                    [last](const Client& client) { return client.seen < last; });
    if (behind) {
        frame_.start(kFrame);
    } else {
        AwaitNews();
    }
}

void ApiEventRoutes::AwaitNews() {
    if (clients_.empty() || frame_.isActive())
        return;
    std::uint64_t seen = clients_.front().seen;
    for (const Client& client : clients_)
        seen = std::min(seen, client.seen);
    if (!service_.Session().Log().AwaitNews(*news_, seen))
        frame_.start(kFrame);
}

bool ApiEventRoutes::SendTo(Client& client, const std::string& body) {
    // The body is an object's text; its own number goes first.
    std::string text = "{\"seq\":" + std::to_string(++client.sequence);
    text += body.size() > 2 ? "," + body.substr(1) : "}";
    return client.channel->Send(std::move(text));
}

void ApiEventRoutes::Broadcast(const std::string& body) {
    for (Client& client : clients_)
        SendTo(client, body);
    DropClosed();
}

void ApiEventRoutes::DropClosed() {
    std::erase_if(clients_, [](const Client& client) { return !client.channel->Open(); });
    if (clients_.empty())
        frame_.stop();
}

std::string ApiEventRoutes::StateBody() const {
    const ServerState state = service_.Session().State();
    const bool over =
        state.phase == ServerState::Phase::kStopped || state.phase == ServerState::Phase::kEnded;
    json body{{"type", "state"},
              {"phase", PhaseName(state.phase)},
              {"running", state.phase == ServerState::Phase::kRunning},
              {"state", DescribeServerState(state)},
              {"runs", state.run}};
    body["since"] = state.since != 0 ? json(static_cast<long long>(state.since)) : json(nullptr);
    body["ended"] = over ? json(DescribeChildEnd(state.end)) : json(nullptr);
    return Text(body);
}

void ApiEventRoutes::OnStateChanged() {
    if (clients_.empty())
        return;
    // The lines of the run so far go first, so a client reads the end after the run's output.
    if (frame_.isActive())
        frame_.stop();
    Frame();
    Broadcast(StateBody());
}

void ApiEventRoutes::OnSampleAdded() {
    if (clients_.empty() || service_.Samples().Empty())
        return;
    const StatsSample& sample = service_.Samples().Samples().back();
    const auto count = [](const std::optional<std::int64_t>& value) {
        return value ? json(*value) : json(nullptr);
    };
    Broadcast(Text(json{{"type", "sample"},
                        {"time", sample.time},
                        {"clients", count(sample.clients)},
                        {"servers", count(sample.servers)},
                        {"files", count(sample.files)}}));
}

void ApiEventRoutes::AnswerFinished(const std::string* requestId, const std::string& command,
                                    const ServerAnswer& answer) {
    if (clients_.empty())
        return;
    // The answer's output lines go first, as they came before it was complete.
    if (frame_.isActive())
        frame_.stop();
    Frame();
    json body{{"type", "answer"},
              {"command", command},
              {"answer", answer.text},
              {"complete", answer.complete}};
    body["request"] =
        requestId != nullptr ? json(requestId->substr(0, kLongestRequestId)) : json(nullptr);
    Broadcast(Text(body));
}

}  // namespace tolvar
