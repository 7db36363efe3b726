#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace tolvar::api {

// The browsers that logged in. A session is known by the digest of its cookie's value, so the
// value itself is held nowhere but in the browser; each has a CSRF token its pages send back
// with every change. A session ends when logged out, after `idle` without a request, or when
// `sessions` newer ones have pushed it out.
class LoginSessions {
  public:
    using Clock = std::chrono::steady_clock;
    struct Rules {
        std::chrono::minutes idle{12 * 60};
        std::size_t sessions = 64;
    };
    struct Opened {
        std::string cookie;  // the value for the session cookie
        std::string csrf;
    };

    LoginSessions() : LoginSessions(Rules{}) {}
    explicit LoginSessions(Rules rules) : rules_(rules) {}

    Opened Open(Clock::time_point now);
    // The CSRF token of the session `cookie` names, which counts as used now; nullopt for an
    // unknown or ended one.
    std::optional<std::string> Touch(const std::string& cookie, Clock::time_point now);
    void Close(const std::string& cookie);
    // Every session ends, as when the password changes.
    void CloseAll() { sessions_.clear(); }
    std::size_t Count() const { return sessions_.size(); }

  private:
    struct Session {
        std::string csrf;
        Clock::time_point used;
    };

    Rules rules_;
    std::unordered_map<std::string, Session> sessions_;  // by the cookie's digest
};

}  // namespace tolvar::api
