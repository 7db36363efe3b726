#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvar {

// One HTTP request to a service's API.
struct ApiCall {
    std::string method;  // "GET", "POST"
    std::string path;    // with its query: "/api/state"
    std::string body;    // JSON; sent as application/json when not empty
    std::vector<std::pair<std::string, std::string>> headers;
    // From the request's start to its last byte; past it the call ends without an answer.
    std::chrono::milliseconds limit{30000};
};

// What the link's owner says of an https service's certificate.
struct PeerJudgement {
    enum class Verdict { kGoOn, kFirstUse, kRefused };
    Verdict verdict = Verdict::kRefused;
    std::string why;  // one line, for all but kGoOn
};

// Asked with "host:port" and the SHA-256 of the certificate's public key ("sha256:<hex>").
using PeerCheck =
    std::function<PeerJudgement(const std::string& hostPort, const std::string& fingerprint)>;

struct ApiAnswer {
    int status = 0;  // 0: no answer came (refused, cut, too slow, too large)
    std::string body;
    std::string setCookie;  // the answer's Set-Cookie header, for a login
    std::string error;      // why no answer came, one line; empty with a status
    // Set when the certificate's check ended the call (then `error` is its why).
    PeerJudgement::Verdict peer = PeerJudgement::Verdict::kGoOn;
    std::string peerFingerprint;
};

// Requests and the events socket of a service's API, on the event loop of the thread that made
// the link, without a Qt type in sight: the program loads Qt Network when it first connects to
// a service, through MakeApiLink. Every answer and every message comes on that event loop,
// never inside the call that asked for it, and none comes once the link is destroyed.
class ApiLink {
  public:
    // An answer's body and one message of the events socket are cut off beyond these: the
    // largest answer, a list of 100,000 clients, takes some 10 MB as JSON.
    static constexpr std::size_t kMostAnswerBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMostMessageBytes = 16 * 1024 * 1024;

    struct Events {
        std::function<void()> opened;
        std::function<void(std::string message)> message;
        // Once per Open, also when it never opened; not after Close.
        std::function<void(std::string why)> closed;
    };

    virtual ~ApiLink() = default;

    // The service's address: "http://127.0.0.1:4680" or "https://...", without a path.
    virtual void SetBase(const std::string& base) = 0;
    // Judges the certificate of an https service before anything is sent to it: the
    // connection goes on only when `check` says so, with or without Qt's own complaints (a
    // self-signed certificate). The pin is the trust, so the system's authorities are not
    // asked; without a check no https connection goes on.
    virtual void SetPeerCheck(PeerCheck check) = 0;
    virtual void Send(ApiCall call, std::function<void(ApiAnswer)> done) = 0;
    // Opens the events socket at `path`, replacing one that is open (without its closed event).
    // A socket over which nothing came for `quiet` is asked for a sign of life and closed when
    // none comes within the same time again.
    virtual void Open(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& headers,
                      Events events, std::chrono::milliseconds quiet) = 0;
    virtual void Close() = 0;
    // Runs `work` on the event loop after `delay` (0: on its next turn).
    virtual void After(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

// A new link; null with `error` saying why when the network library cannot be had. The tests
// link the library; the program loads it from its private library directory.
std::unique_ptr<ApiLink> MakeApiLink(std::string& error);

}  // namespace tolvar
