#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace esim {

struct SimServer {
    int number = 0;  // 1-based place in the server list, kept by "vs working"
    std::uint32_t address = 0;
    int port = 0;
    bool working = false;
    int users = 0;  // 0 for a server that does not answer
    int files = 0;
    int pingMs = 0;
    int fails = 0;
    std::string name;  // several words
};

enum class ClientKind { kEMule, kMlTolvar, kEDonkey };

struct SimClient {
    int number = 0;
    std::uint32_t address = 0;
    bool lowId = false;
    int port = 0;
    int version = 0;  // two digits
    ClientKind kind = ClientKind::kEMule;
    bool zlib = false;
    int files = 0;
    int connectedSeconds = 0;
    int sourceRequests = 0;
    int offers = 0;
    int kbIn = 0;
    int kbOut = 0;
    int listRequests = 0;
    int searches = 0;
    int udpPort = 0;
    std::string name;  // several words
};

struct NetworkTotals {
    std::int64_t users = 0;  // of the working servers
    std::int64_t serverFiles = 0;
    int workingServers = 0;
    int zlibClients = 0;
    int eMuleClients = 0;
    int mlTolvarClients = 0;
    std::int64_t sharedFiles = 0;  // of the connected clients
    std::int64_t keywords = 0;
};

// The simulated network. Every entry is a pure function of its index, so a network of 12 servers
// starts with the same servers as one of 500, and two runs always agree. Addresses come from the
// documentation blocks 192.0.2.0/24, 198.51.100.0/24 and 203.0.113.0/24 only. Every fourth server
// (numbers 4, 8, ...) does not answer; every fifth client (numbers 5, 10, ...) has a low ID.
class SimNetwork {
  public:
    SimNetwork(std::int64_t servers, std::int64_t clients);

    const std::vector<SimServer>& Servers() const { return servers_; }
    const std::vector<SimClient>& Clients() const { return clients_; }
    const NetworkTotals& Totals() const { return totals_; }

  private:
    std::vector<SimServer> servers_;
    std::vector<SimClient> clients_;
    NetworkTotals totals_;
};

}  // namespace esim
