#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar::api {

class EventChannel;

// One request as the service's handlers see it: plain strings, read whole and within the
// limits, so no handler knows the HTTP library.
struct ApiRequest {
    std::string method;
    std::string path;   // the target before "?"
    std::string query;  // after "?", as sent
    // Names in lower case, values as sent, in their order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peerAddress;  // the client's IP address, or "unix" for the local socket
    bool overTls = false;
    // The client asks to turn the connection into a WebSocket.
    bool webSocket = false;

    // The first value of header `lowerName`, or null.
    const std::string* Header(std::string_view lowerName) const;
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Set in the answer to a WebSocket request: the connection becomes an events socket
    // instead of carrying this answer, and this is called with its channel, on the network
    // thread (it keeps the channel and returns).
    std::function<void(std::shared_ptr<EventChannel>)> upgrade;
};

// Answers one request, once, from any thread and at any time: a handler that has to wait for
// eserver keeps the reply and calls it when the answer is in, so no client waits for another.
using Reply = std::function<void(ApiResponse)>;
using RequestHandler = std::function<void(ApiRequest, Reply)>;

// The error shape every refusal of the service has: {"error": CODE, "message": TEXT}.
ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message);

}  // namespace tolvar::api
