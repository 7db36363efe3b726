#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolvar::test {

// A WebSocket client for the tests of the events socket: it connects with the Origin it is
// given and reads a message only when asked, so a test can also make it a client that stops
// reading.
class EventSocketClient {
  public:
    EventSocketClient();
    ~EventSocketClient();
    EventSocketClient(const EventSocketClient&) = delete;
    EventSocketClient& operator=(const EventSocketClient&) = delete;

    // The handshake's outcome: empty when the socket is open, else why not (the status of a
    // refusal among it). `authorization` is sent as the Authorization header unless empty.
    std::string Connect(std::uint16_t port, const std::string& target, const std::string& origin,
                        bool smallReceiveBuffer = false, const std::string& authorization = {});
    // Sends one text message; false when the socket is closed.
    bool Send(const std::string& text);
    // The next text message, or nullopt when the socket closed or `wait` passed.
    std::optional<std::string> Read(std::chrono::milliseconds wait = std::chrono::seconds(20));
    // The code of the service's close frame (1009: a message too big); 0 when none came.
    int CloseCode() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvar::test
