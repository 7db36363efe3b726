#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvar::test {

// A client that writes the bytes a test chooses, good or broken, and reads what comes back:
// the service's limits are about exactly such clients.
class RawHttpClient {
  public:
    // Connects to 127.0.0.1:`port`, or to the UNIX socket at `path`. `from` is the loopback
    // address the client sends from (127.0.0.2 counts as another client's address).
    explicit RawHttpClient(std::uint16_t port, const char* from = nullptr);
    explicit RawHttpClient(const std::string& path);
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False when the service closed or reset the connection first.
    bool Send(const std::string& bytes);
    // One whole response (head and a body of its Content-Length), or what came before the
    // connection ended or `wait` passed.
    std::string ReadResponse(std::chrono::milliseconds wait = std::chrono::seconds(20));
    // Whether the service ends the connection within `wait` (reading and dropping what comes).
    bool ClosedWithin(std::chrono::milliseconds wait);
    // Whether the service resets the connection within `wait`, without reading anything: what a
    // client that stopped reading sees when it is dropped.
    bool ResetWithin(std::chrono::milliseconds wait);
    // Makes the receive buffer small, so a client that does not read fills up soon.
    void ShrinkReceiveBuffer();

  private:
    int fd_ = -1;
    std::string pending_;
};

// The status code of a response text, or 0.
int StatusOf(const std::string& response);
// The body of a response text.
std::string BodyOf(const std::string& response);
// A GET of `path` with the host header and nothing else.
std::string Get(const std::string& path, bool close = false);

}  // namespace tolvar::test
