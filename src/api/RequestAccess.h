#pragma once

#include <string_view>

namespace tolvar::api {

// What a request brings to prove who sends it, each already checked against the service's
// sessions and tokens.
struct Credentials {
    bool session = false;     // a valid session cookie
    bool csrf = false;        // the CSRF header matches that session's token
    bool bearer = false;      // a valid Authorization: Bearer token
    bool origin = false;      // an Origin header was sent
    bool sameOrigin = false;  // and it names the service itself (the Host it was asked by)
    bool webSocket = false;   // an upgrade to a WebSocket
    // Over the local socket, from a process of the service's own user (its uid checked).
    bool localUser = false;
};

enum class Verdict { kAllowed, kUnauthorized, kForbidden };

// Who may do what:
// - the login, the panel's own files and its texts are open to all, but a login from a page of
//   another origin is refused (it would log a browser in behind its user's back);
// - "/metrics" is open when the operator says so;
// - the local socket allows everything: only the service's own user can connect, and that
//   user can read the password file and the access file anyway, while no browser can reach
//   a UNIX socket, so there is no other site to guard against;
// - a bearer token allows everything (a script, which no other site can make send it);
// - a session cookie allows reading; a change needs the CSRF header too, and a request that
//   names another origin, or a WebSocket that names none, is refused: browsers send cookies to
//   the service from any page, but only its own pages know the CSRF token, and they send their
//   origin;
// - anything else needs to log in first.
Verdict JudgeRequest(std::string_view method, std::string_view path, const Credentials& credentials,
                     bool metricsOpen);

// Whether an Origin header names the service as its client asked for it by `host` (the Host
// header): "http://HOST" or, under TLS, "https://HOST".
bool OriginNamesHost(std::string_view origin, std::string_view host, bool overTls);

}  // namespace tolvar::api
