#pragma once

#include <string>

#include "api/ApiMessage.h"
#include "api/HttpLimits.h"

namespace tolvar::api {
class HttpListener;
}

// The one entry of tolvard-tls.so: a TLS listener with this certificate and key, owned by the
// caller, or null with the reason in `error`. Its name carries the version of the HttpListener
// interface, so a library of another version is refused.
extern "C" {
using TolvarMakeTlsListenerEntry =
    tolvar::api::HttpListener* (*)(const tolvar::api::HttpLimits& limits,
                                   tolvar::api::RequestHandler handler,
                                   const std::string& certificateFile, const std::string& keyFile,
                                   std::string& error);
}
inline constexpr char kTolvarMakeTlsListenerEntry[] = "TolvarMakeTlsListener1";
