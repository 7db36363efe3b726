#pragma once

#include <memory>
#include <string>

namespace tolvar::api {

namespace detail {
class EventSocketBase;
struct ReplyGate;
}  // namespace detail

// The service's side of one events socket (a WebSocket): text messages go out in order; one
// that the client does not take fast enough fills its queue to the limit, and the client is
// dropped then, never buffered without bound. Usable from any thread and after the client or
// the service has gone (it then does nothing).
class EventChannel {
  public:
    EventChannel(std::weak_ptr<detail::EventSocketBase> socket,
                 std::shared_ptr<detail::ReplyGate> gate)
        : socket_(std::move(socket)), gate_(std::move(gate)) {}

    // False when the client has gone or was dropped; the message is not sent then.
    bool Send(std::string text);
    bool Open() const;
    void Close();

  private:
    std::weak_ptr<detail::EventSocketBase> socket_;
    std::shared_ptr<detail::ReplyGate> gate_;
};

}  // namespace tolvar::api
