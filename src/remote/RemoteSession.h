#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "console/OutputLog.h"
#include "console/Session.h"
#include "console/SessionUi.h"
#include "network/ApiLink.h"

namespace tolvar {

struct ServiceState;

// Where a service listens and who the window is to it.
struct ServiceAddress {
    std::string base;      // "http://127.0.0.1:4680"
    std::string token;     // a bearer token of `tolvard --new-token`, or else
    std::string password;  // the service's password, for a login of its own
};

// The session of a server that a service (tolvard) runs, on this machine or another: commands
// go to its API one after the other, and its events socket brings the state and eserver's
// output into a log of the session's own, so the pages see what they see of a local session.
// When the connection goes, the state stays as it was last known, commands are refused with a
// message, and the session connects again by itself, after 0.5 s, then twice as long each time
// up to 30 s. Everything runs on the link's event loop, the user-interface thread's; State,
// IsRunning, Link and Log may also be asked from other threads.
class RemoteSession : public Session {
  public:
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};
    // An events socket silent this long is asked for a sign of life (the service sends none by
    // itself while eserver is quiet), and given up when none comes within as long again.
    static constexpr std::chrono::milliseconds kQuiet{10000};
    // The most a request other than a command may take, and a command: the service's longest
    // answer wait (10 minutes) and a little more, since the service gives the answer as it
    // stands once that is over.
    static constexpr std::chrono::milliseconds kRequestLimit{30000};
    static constexpr std::chrono::milliseconds kCommandLimit{630000};
    // Commands waiting for their turn, as many as the service lets wait.
    static constexpr std::size_t kMostWaiting = 64;

    // `ui` outlives the session; the link is the session's own.
    RemoteSession(SessionUi& ui, std::unique_ptr<ApiLink> link);
    ~RemoteSession() override;
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // Connects to the service at `address`, leaving a connection there was.
    void Connect(ServiceAddress address);

    void LaunchServer() override;
    void QuitServer() override;
    bool CommandQuery(const std::string& command, ReceiverHandle receiver) override;
    bool IsRunning() const override;
    std::time_t StartTime() const override;
    ServerState State() const override;
    OutputLog& Log() override { return log_; }
    SessionLink Link() const override;

  private:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Query {
        std::string command;
        ReceiverHandle receiver;
        bool answered = false;  // given up at a loss of the connection
    };

    void Begin();
    void LogIn();
    void AskState();
    void OpenEvents();
    void OnEvent(const std::string& message);
    void Lost(const std::string& why, bool tryAgain = true);
    void SetLink(SessionLink::Status status, std::string why);
    void TakeState(const ServiceState& read);
    void SendNext();
    void Order(const char* path);
    Headers Credentials(bool change) const;
    bool Refused();
    void AnswerLater(const ReceiverHandle& receiver);

    SessionUi& ui_;
    ServiceAddress address_;
    std::string where_;  // the address as the operator reads it
    std::string cookie_;
    std::string csrf_;
    OutputLog log_;

    mutable std::mutex mutex_;
    ServerState state_;
    SessionLink link_;

    // The newest line of the service's log that came; a new socket asks for what followed it.
    std::uint64_t seenLine_ = 0;
    // Counts the tries to connect; what comes for an earlier one is dropped.
    std::uint64_t attempt_ = 0;
    std::chrono::milliseconds retry_ = kFirstRetry;
    bool loggedInAgain_ = false;
    std::deque<Query> queries_;
    bool sending_ = false;

    // Last, so it goes first: nothing it holds reaches the session once it has gone.
    std::unique_ptr<ApiLink> api_;
};

}  // namespace tolvar
