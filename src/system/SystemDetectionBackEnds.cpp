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
    request_.Ask(url, std::move(done));
}

}  // namespace tolvar
