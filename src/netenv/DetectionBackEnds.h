#pragma once

#include <functional>
#include <string>
#include <vector>

#include "netenv/InterfaceEntry.h"
#include "netenv/RouteReply.h"

namespace tolvar {

// What came back from the detection page: whether it answered at all, its HTTP status, and its
// body, read no further than DetectionBodyLimit allows.
struct PageAnswer {
    bool reached = false;
    int status = 0;
    std::string body;
};

// The three sources of the detection, replaceable so that the rules run on recorded answers.
class DetectionBackEnds {
  public:
    using PageDone = std::function<void(const PageAnswer&)>;

    virtual ~DetectionBackEnds() = default;
    // The best route to `destination`; false when there is none.
    virtual bool LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply) = 0;
    // The machine's interface addresses; false when they cannot be read.
    virtual bool ReadInterfaces(std::vector<InterfaceEntry>& entries) = 0;
    // Asks the page and calls `done` once with its answer, later or at once. A back end that
    // goes away first drops the call.
    virtual void AskPage(const std::string& url, PageDone done) = 0;
};

}  // namespace tolvar
