#pragma once

#include <ctime>
#include <string>

#include "console/OutputLog.h"
#include "console/ReceiverHandle.h"
#include "console/ServerState.h"

namespace tolvar {

// Whether the window reaches the server it shows: a session on this machine always does, a
// session through a service may have lost its connection, and then the state it tells is the
// last one it knew.
struct SessionLink {
    enum class Status {
        kLocal,       // eserver runs as our own child
        kConnecting,  // not yet heard from the service
        kConnected,
        kLost,     // the service went away; the session tries again by itself
        kRefused,  // the credentials or the certificate were refused; no second try
    };
    Status status = Status::kLocal;
    // Where the session connects to, for the operator ("127.0.0.1:4680"); empty when local.
    std::string where;
    // Why the connection is down, one line; empty while it is up.
    std::string why;

    bool Reachable() const { return status == Status::kLocal || status == Status::kConnected; }
    bool operator==(const SessionLink&) const = default;
};

// What the pages ask of the server they show: its state, its output, its start and stop, and
// console commands whose answers go back to the window that asked. eserver may run on pipes of
// our own (ServerSession) or under a service that the session reaches through its API. The
// operations belong to the user-interface thread; State, IsRunning and Log also to any other.
// Answers reach their receivers on the user-interface thread, and so does the news that the
// state or the link has changed (through the session's user-interface side).
class Session {
  public:
    virtual ~Session() = default;

    // Starts eserver; whether it came up is told by the state.
    virtual void LaunchServer() = 0;
    // Stops a running eserver by typing "quit".
    virtual void QuitServer() = 0;
    // Sends `command` and delivers the answer to `receiver` once it has come to its end, or as
    // it stands when the wait for it ran out (marked as not complete). Commands reach eserver in
    // the order of the calls. False when the command was refused and nothing was sent: a text
    // that would reach the console as more than one line, or, through a service, a connection
    // that is down (the operator has been told why).
    virtual bool CommandQuery(const std::string& command, ReceiverHandle receiver) = 0;
    // Whether eserver runs, as far as the session knows.
    virtual bool IsRunning() const = 0;
    // time() of the start of the latest run; 0 before the first.
    virtual std::time_t StartTime() const = 0;
    virtual ServerState State() const = 0;
    // Everything eserver wrote, line by line and marked by stream, with the notes of the runs.
    virtual OutputLog& Log() = 0;
    virtual SessionLink Link() const { return {}; }
};

// Whether eserver runs as a child of this program, in the current folder: only then does the
// program look for its executable, take the folder's lock, restart it after an end of its own
// and stop it when the window closes. Through a service, the service does all of that itself.
// A page that stands alone without a session counts as local.
inline bool RunsHere(const Session* session) {
    return session == nullptr || session->Link().status == SessionLink::Status::kLocal;
}

// The window's line for the server: its state ("running since 14:05"), or, through a service,
// that the connection to it is not up.
std::string DescribeSession(const Session& session);

}  // namespace tolvar
