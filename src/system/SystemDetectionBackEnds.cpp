#include "system/SystemDetectionBackEnds.h"

#include "system/NetlinkRouteLookup.h"

namespace tolvar {

bool SystemDetectionBackEnds::LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply) {
    return tolvar::LookUpRoute(destination, reply);
}

bool SystemDetectionBackEnds::ReadInterfaces(std::vector<InterfaceEntry>& entries) {
    return ReadInterfaceEntries(entries);
}

void SystemDetectionBackEnds::AskPage(const std::string& url, PageDone done) {
    Request().Ask(url, std::move(done));
}

DetectionRequest& SystemDetectionBackEnds::Request() {
    if (!request_) {
        request_ = std::make_unique<DetectionRequest>();
    }
    return *request_;
}

}  // namespace tolvar
