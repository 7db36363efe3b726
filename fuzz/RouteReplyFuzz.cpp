// Reads arbitrary bytes as the kernel's answer to a route request; the sanitizers watch that
// no read strays outside them.
#include <cstdint>

#include "netenv/RouteReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tolvar::RouteReply reply;
    tolvar::ParseRouteReply(data, size, reply);
    (void)tolvar::NextHop(reply);
    return 0;
}
