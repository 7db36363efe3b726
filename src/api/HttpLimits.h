#pragma once

#include <chrono>
#include <cstddef>

namespace tolvar::api {

// What one client may cost the service. A request beyond a size is answered 413 and its
// connection closed; a client that sends too slowly, or does not take its answer, is dropped;
// connections beyond a count are answered 503.
struct HttpLimits {
    // The request line and the header fields. Browsers send 1-2 KiB with a cookie.
    std::size_t headBytes = 8 * 1024;
    // The largest body: the settings document is a few KiB.
    std::size_t bodyBytes = 256 * 1024;
    // Waiting for the first byte of a request, also between requests of a kept connection.
    std::chrono::milliseconds idle{30'000};
    // From the first byte of a request to its last: a client that trickles is cut here.
    std::chrono::milliseconds request{10'000};
    // Handing an answer to the client; one that stops reading is dropped after it.
    std::chrono::milliseconds write{10'000};
    // A message a client sends on an events socket; the service reads them only to keep the
    // socket alive.
    std::size_t eventMessageBytes = 4 * 1024;
    // What may wait for one events client; beyond it, the client is dropped.
    std::size_t eventQueueBytes = 4 * 1024 * 1024;
    std::size_t connectionsPerAddress = 16;
    std::size_t connections = 256;
};

}  // namespace tolvar::api
