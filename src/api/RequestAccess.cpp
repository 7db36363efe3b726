#include "api/RequestAccess.h"

namespace tolvar::api {
namespace {

bool ChangesNothing(std::string_view method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

bool IsApi(std::string_view path) {
    return path == "/api" || path.rfind("/api/", 0) == 0;
}

}  // namespace

Verdict JudgeRequest(std::string_view method, std::string_view path, const Credentials& credentials,
                     bool metricsOpen) {
    const bool foreignOrigin = credentials.origin && !credentials.sameOrigin;
    if (path == "/api/login" && method == "POST")
        return foreignOrigin ? Verdict::kForbidden : Verdict::kAllowed;
    // The panel's texts: its login page shows them before anyone has logged in.
    if (path == "/api/texts" && ChangesNothing(method))
        return Verdict::kAllowed;
    if (path == "/metrics" && metricsOpen && ChangesNothing(method))
        return Verdict::kAllowed;
    if (!IsApi(path) && path != "/metrics")
        return ChangesNothing(method) ? Verdict::kAllowed : Verdict::kForbidden;
    if (credentials.bearer || credentials.localUser)
        return Verdict::kAllowed;
    if (!credentials.session)
        return Verdict::kUnauthorized;
    if (foreignOrigin)
        return Verdict::kForbidden;
    if (credentials.webSocket)
        return credentials.sameOrigin ? Verdict::kAllowed : Verdict::kForbidden;
    if (!ChangesNothing(method) && !credentials.csrf)
        return Verdict::kForbidden;
    return Verdict::kAllowed;
}

bool OriginNamesHost(std::string_view origin, std::string_view host, bool overTls) {
    const std::string_view scheme = overTls ? "https://" : "http://";
    if (host.empty() || origin.size() != scheme.size() + host.size())
        return false;
    if (origin.substr(0, scheme.size()) != scheme)
        return false;
    // Host names are compared without regard to case, as DNS does.
    for (std::size_t i = 0; i < host.size(); ++i) {
        char a = origin[scheme.size() + i];
        char b = host[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

}  // namespace tolvar::api
