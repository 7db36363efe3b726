#include "netenv/AddressDetection.h"

#include <net/if.h>

#include <algorithm>

#include "netenv/AddressCheckInterval.h"
#include "netenv/AddressText.h"
#include "netenv/DetectionBody.h"
#include "netenv/ParseAddressText.h"

namespace tolvar {
namespace {

std::string NoAddressMessage(const std::string& site, const std::string& what) {
    return "No address came back from the host " + site + ": " + what;
}

}  // namespace

bool IsOwnPublicAddress(const std::vector<InterfaceEntry>& entries, const Ipv4Bytes& nextHop) {
    if (nextHop[0] == 127) {
        return false;
    }
    return std::any_of(entries.begin(), entries.end(), [&nextHop](const InterfaceEntry& entry) {
        return entry.family == AF_INET && (entry.flags & IFF_LOOPBACK) == 0 &&
               entry.address == nextHop;
    });
}

DetectionOutcome PageOutcome(const std::string& nextHop, const std::string& site,
                             const PageAnswer& answer) {
    if (!answer.reached) {
        return {nextHop, kUnreachablePrefix + site};
    }
    if (answer.status != 200) {
        return {nextHop, NoAddressMessage(site, "HTTP status " + std::to_string(answer.status))};
    }
    if (std::optional<std::string> address = AddressFromPageBody(answer.body)) {
        return {*address, std::string()};
    }
    return {nextHop, NoAddressMessage(site, DescribePageBody(answer.body))};
}

void DetectPublicAddress(DetectionBackEnds& backEnds, const DetectionSettings& settings,
                         std::function<void(const DetectionOutcome&)> done) {
    const std::optional<Ipv4Bytes> host = ParseAddressText(settings.host);
    RouteReply route;
    const std::optional<Ipv4Bytes> nextHop =
        host && backEnds.LookUpRoute(*host, route) ? NextHop(route) : std::nullopt;
    if (!nextHop) {
        done({kNoAddress, std::string()});
        return;
    }
    const std::string nextHopText = AddressText(*nextHop);
    std::vector<InterfaceEntry> entries;
    if (backEnds.ReadInterfaces(entries) && IsOwnPublicAddress(entries, *nextHop)) {
        AddressCheckInterval() = kDirectAddressCheckInterval;
        done({nextHopText, std::string()});
        return;
    }
    backEnds.AskPage(settings.pageUrl, [nextHopText, site = settings.site,
                                        done = std::move(done)](const PageAnswer& answer) {
        AddressCheckInterval() = kPageAddressCheckInterval;
        done(PageOutcome(nextHopText, site, answer));
    });
}

}  // namespace tolvar
