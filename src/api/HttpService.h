#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/ApiMessage.h"
#include "api/EventChannel.h"
#include "api/HttpLimits.h"

namespace tolvar::api {

class HttpListener;

// The service's HTTP/1.1 listener: a TCP address and a UNIX socket, one network thread of its
// own, each request read whole within the limits and handed to the handler, which answers
// through its Reply whenever it is ready. A handler never runs long on the network thread: it
// takes the request and returns.
class HttpService {
  public:
    HttpService(HttpLimits limits, RequestHandler handler);
    ~HttpService();  // Stop()
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Before Start. `address` is a numeric IPv4 or IPv6 address; port 0 takes a free one.
    // False, with the reason in `error`, when it cannot be bound.
    bool ListenTcp(const std::string& address, std::uint16_t port, std::string& error);
    std::uint16_t TcpPort() const;

    // Before ListenTcp: its connections speak TLS with this certificate chain and key (PEM
    // files). False with the reason when they cannot be read or do not match, or when the
    // library that holds TLS (tolvard-tls.so) cannot be loaded.
    bool UseTls(const std::string& certificateFile, const std::string& keyFile, std::string& error);

    // Before Start. The socket is made at `path` (a socket left there by an earlier run is
    // replaced; any other file is not) and answers only processes of this program's user.
    bool ListenUnix(const std::string& path, std::string& error);

    void Start();
    // Closes the listeners and every connection and ends the thread. A Reply called later does
    // nothing.
    void Stop();

  private:
    // The plain listener, made at the first use unless UseTls chose one.
    HttpListener& ChosenListener();

    HttpLimits limits_;
    RequestHandler handler_;
    std::unique_ptr<HttpListener> listener_;
    bool listening_ = false;
};

}  // namespace tolvar::api
