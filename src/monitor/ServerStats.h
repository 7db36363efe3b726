#pragma once

#include <string>

namespace tolvar {

// The statistics page's eight fields. All but the uptime are texts cut from the "g" answer; the
// uptime is formatted by the page from the server's start time.
struct ServerStats {
    std::string connectedClients;
    std::string zlibClients;
    std::string eMuleClients;
    std::string mlTolvarClients;
    std::string servers;
    std::string workingServers;
    std::string filesShared;
    std::string uptime;

    bool operator==(const ServerStats&) const = default;
};

}  // namespace tolvar
