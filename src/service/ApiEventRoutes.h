#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiMessage.h"
#include "api/RequestFields.h"
#include "console/OutputLog.h"
#include "console/ServerAnswer.h"
#include "service/PostedWork.h"

namespace tolvar {

class ServerService;

namespace api {
class EventChannel;
}

// eserver's output for API clients: GET /api/log pages through the session's output log by line
// number, and each events socket gets the new lines in batches, the state's changes, the new
// statistics samples and the answers to the API's commands, as JSON messages numbered per
// socket. A client that reconnects with ?after=LINE gets the lines it missed first. On the event
// loop's thread.
class ApiEventRoutes : public QObject {
    Q_OBJECT

  public:
    // One answer of /api/log and one lines message carry at most this much, so neither a page
    // nor a message grows with the log (its longest lines are 16 KiB each).
    static constexpr std::size_t kMostLines = 4000;
    static constexpr std::size_t kMostBytes = 1024 * 1024;
    // Lines go out at most once a frame, and a frame gives a client messages of about this many
    // bytes at most: 40 MiB a second each, and a frame adds no more than half an events queue.
    static constexpr std::chrono::milliseconds kFrame{50};
    static constexpr std::size_t kFrameBytes = 2 * 1024 * 1024;
    // Events sockets at once; the service's connection limits stand above it.
    static constexpr std::size_t kMostClients = 64;
    // A client's X-Request-Id is given back with the answer of its command, cut to this.
    static constexpr std::size_t kLongestRequestId = 64;

    explicit ApiEventRoutes(ServerService& service);
    ~ApiEventRoutes() override;

    // Answers GET /api/log and GET /api/events; false for any other request.
    bool Take(const api::ApiRequest& request, const api::Reply& reply);
    void Log(const api::QueryOptions& options, const api::Reply& reply);
    // The answer to a WebSocket request for /api/events.
    void Open(const api::QueryOptions& options, const api::Reply& reply);
    // A console command sent through the API was answered; every client is told.
    void AnswerFinished(const std::string* requestId, const std::string& command,
                        const ServerAnswer& answer);

  private:
    struct Client {
        std::shared_ptr<api::EventChannel> channel;
        std::uint64_t seen = 0;  // the newest line it was given or skipped
        std::uint64_t sequence = 0;
    };

    void Join(const std::shared_ptr<api::EventChannel>& channel,
              std::optional<std::uint64_t> after);
    Q_INVOKABLE void OnNews();
    void Frame();
    void AwaitNews();
    // `body` is a JSON object's text; each client gets it with its own sequence number first.
    bool SendTo(Client& client, const std::string& body);
    void Broadcast(const std::string& body);
    void DropClosed();
    std::string StateBody() const;
    void OnStateChanged();
    void OnSampleAdded();

    ServerService& service_;
    PostedWork joining_;  // clients whose handshake is done, from the network thread
    std::shared_ptr<OutputLog::Listener> news_;
    PostedWork newsPosted_;  // the reader's news, brought to the event loop
    std::vector<Client> clients_;
    QTimer frame_;
    std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace tolvar
