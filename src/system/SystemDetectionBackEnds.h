#pragma once

#include "netenv/DetectionBackEnds.h"
#include "system/DetectionRequest.h"

namespace tolvar {

// The detection's sources on this machine: the kernel's routing table, the interface
// addresses, and the detection page over HTTP.
class SystemDetectionBackEnds : public DetectionBackEnds {
  public:
    bool LookUpRoute(const Ipv4Bytes& destination, RouteReply& reply) override;
    bool ReadInterfaces(std::vector<InterfaceEntry>& entries) override;
    void AskPage(const std::string& url, PageDone done) override;

    DetectionRequest& Request() { return request_; }

  private:
    DetectionRequest request_;
};

}  // namespace tolvar
