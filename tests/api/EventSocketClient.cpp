#include "EventSocketClient.h"

// Boost 1.74's Asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace tolvar::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

struct EventSocketClient::Impl {
    net::io_context io;
    websocket::stream<net::ip::tcp::socket> socket{io};
};

EventSocketClient::EventSocketClient() : impl_(std::make_unique<Impl>()) {}
EventSocketClient::~EventSocketClient() = default;

std::string EventSocketClient::Connect(std::uint16_t port, const std::string& target,
                                       const std::string& origin, bool smallReceiveBuffer,
                                       const std::string& authorization) {
    beast::error_code ec;
    auto& tcp = impl_->socket.next_layer();
    tcp.open(net::ip::tcp::v4(), ec);
    if (smallReceiveBuffer)
        tcp.set_option(net::socket_base::receive_buffer_size(4096), ec);
    tcp.connect({net::ip::make_address("127.0.0.1"), port}, ec);
    if (ec)
        return "connect: " + ec.message();
    impl_->socket.set_option(websocket::stream_base::decorator(
        [origin, authorization](websocket::request_type& request) {
            if (!origin.empty())
                request.set(beast::http::field::origin, origin);
            if (!authorization.empty())
                request.set(beast::http::field::authorization, authorization);
        }));
    websocket::response_type response;
    impl_->socket.handshake(response, "127.0.0.1:" + std::to_string(port), target, ec);
    if (ec)
        return "handshake: " + ec.message() + " (status " + std::to_string(response.result_int()) +
               ")";
    return {};
}

bool EventSocketClient::Send(const std::string& text) {
    beast::error_code ec;
    impl_->socket.text(true);
    impl_->socket.write(net::buffer(text), ec);
    return !ec;
}

std::optional<std::string> EventSocketClient::Read(std::chrono::milliseconds wait) {
    beast::flat_buffer buffer;
    std::optional<std::string> message;
    bool done = false;
    impl_->socket.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        if (!ec)
            message = beast::buffers_to_string(buffer.data());
    });
    impl_->io.restart();
    impl_->io.run_for(wait);
    if (!done) {
        // Given up: the socket is closed so the pending read ends.
        beast::error_code ec;
        impl_->socket.next_layer().close(ec);
        impl_->io.restart();
        impl_->io.run();
    }
    return message;
}

int EventSocketClient::CloseCode() const {
    return static_cast<int>(impl_->socket.reason().code);
}

}  // namespace tolvar::test
