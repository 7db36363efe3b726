#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/ApiMessage.h"
#include "api/HttpLimits.h"

namespace tolvar::api {

// What HttpService runs on. The listener without TLS is linked into the program; the one with
// TLS lives in tolvard-tls.so with OpenSSL, loaded only when a certificate is set, so that a
// service without TLS maps neither libssl nor libcrypto.
class HttpListener {
  public:
    virtual ~HttpListener() = default;
    virtual bool ListenTcp(const std::string& address, std::uint16_t port, std::string& error) = 0;
    virtual std::uint16_t TcpPort() const = 0;
    virtual bool ListenUnix(const std::string& path, std::string& error) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

std::unique_ptr<HttpListener> MakePlainListener(HttpLimits limits, RequestHandler handler);

// A listener whose TCP connections speak TLS with this certificate chain and key, from
// tolvard-tls.so in the first of `directories` (absolute ones only) that holds a usable one.
// Null with the reason in `error` when the library cannot be loaded or the files cannot be used.
std::unique_ptr<HttpListener> LoadTlsListener(const std::vector<std::string>& directories,
                                              const HttpLimits& limits, RequestHandler handler,
                                              const std::string& certificateFile,
                                              const std::string& keyFile, std::string& error);
// The same from the program's own library directory.
std::unique_ptr<HttpListener> MakeTlsListener(const HttpLimits& limits, RequestHandler handler,
                                              const std::string& certificateFile,
                                              const std::string& keyFile, std::string& error);

}  // namespace tolvar::api
