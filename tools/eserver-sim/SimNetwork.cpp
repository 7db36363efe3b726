#include "SimNetwork.h"

#include <algorithm>

namespace esim {

namespace {

// splitmix64: a well-mixed value from an index, so neighbouring entries look unrelated.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// A value in [0, range) for field `salt` of entry `index`.
int Pick(std::uint64_t index, std::uint64_t salt, int range) {
    return static_cast<int>(Mix(index * 64 + salt) % static_cast<std::uint64_t>(range));
}

constexpr std::uint32_t kBlocks[] = {0xC0000200u, 0xC6336400u, 0xCB007100u};  // the three /24s

// 254 hosts in each of three blocks; beyond that addresses repeat (with other ports and names).
std::uint32_t DocumentationAddress(std::uint64_t slot) {
    const std::uint32_t block = kBlocks[slot % 3];
    return block | static_cast<std::uint32_t>(1 + (slot / 3) % 254);
}

// Clients start half-way through the address slots so that small networks keep servers and
// clients apart.
constexpr std::uint64_t kClientSlotOffset = 381;

// Short first words ("The", "Big") are part of the pool on purpose: real lists have them.
constexpr const char* kServerFirst[] = {"Northern", "Quiet",  "Sunny",    "The",     "Harbor",
                                        "Golden",   "Silver", "Big",      "Open",    "Central",
                                        "Eastern",  "Rapid",  "Friendly", "Lakeside"};
constexpr const char* kServerSecond[] = {"Light", "River",  "Bridge", "Valley", "Garden",
                                         "Stone", "Forest", "Meadow", "Coast",  "Hill"};
constexpr const char* kServerThird[] = {"Server", "Hub", "Exchange", "Network", "Relay"};

constexpr const char* kClientFirst[] = {"Curious", "Patient", "Lucky", "Brave", "Gentle",
                                        "Clever",  "Sleepy",  "Jolly", "Swift", "Calm"};
constexpr const char* kClientSecond[] = {"Otter",  "Falcon", "Badger", "Heron", "Lynx",
                                         "Marten", "Raven",  "Beaver", "Wren",  "Fox"};

constexpr int kServerPorts[] = {4661, 4661, 4242, 4661, 5306, 4661, 7111};

template <typename T, std::size_t N>
const T& Choose(const T (&pool)[N], std::uint64_t index, std::uint64_t salt) {
    return pool[Pick(index, salt, static_cast<int>(N))];
}

SimServer MakeServer(std::uint64_t index) {
    SimServer server;
    server.number = static_cast<int>(index + 1);
    server.address = DocumentationAddress(index);
    server.port = Choose(kServerPorts, index, 1);
    server.working = server.number % 4 != 0;
    if (server.working) {
        server.users = 5 + Pick(index, 2, 2000);
        server.files = server.users * (20 + Pick(index, 3, 120));
        server.pingMs = 10 + Pick(index, 4, 290);
    } else {
        server.fails = 1 + Pick(index, 5, 9);
    }
    server.name = std::string(Choose(kServerFirst, index, 6)) + " " +
                  Choose(kServerSecond, index, 7) + " " + Choose(kServerThird, index, 8);
    return server;
}

SimClient MakeClient(std::uint64_t index) {
    SimClient client;
    client.number = static_cast<int>(index + 1);
    client.address = DocumentationAddress(index + kClientSlotOffset);
    client.lowId = client.number % 5 == 0;
    const int kindPick = Pick(index, 1, 20);
    client.kind = kindPick < 11   ? ClientKind::kEMule
                  : kindPick < 15 ? ClientKind::kMlTolvar
                                  : ClientKind::kEDonkey;
    client.zlib = client.kind != ClientKind::kEDonkey && Pick(index, 2, 3) != 0;
    client.port = client.lowId ? 0 : 4662 + Pick(index, 3, 4) * 1000;
    client.version =
        client.kind == ClientKind::kEDonkey ? 60 + Pick(index, 4, 2) : 60 + Pick(index, 4, 30);
    client.files = Pick(index, 5, 600);
    client.connectedSeconds = 30 + Pick(index, 6, 86400);
    client.sourceRequests = Pick(index, 7, 200);
    client.offers = Pick(index, 8, 40);
    client.kbIn = 1 + Pick(index, 9, 5000);
    client.kbOut = 1 + Pick(index, 10, 20000);
    client.listRequests = Pick(index, 11, 10);
    client.searches = Pick(index, 12, 150);
    client.udpPort = client.lowId ? 0 : 4672 + Pick(index, 13, 4) * 10;
    client.name = std::string(Choose(kClientFirst, index, 14)) + " " +
                  Choose(kClientSecond, index, 15) + " " + std::to_string(Pick(index, 16, 100));
    return client;
}

}  // namespace

SimNetwork::SimNetwork(std::int64_t servers, std::int64_t clients) {
    servers_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(servers, 0)));
    for (std::int64_t i = 0; i < servers; ++i) {
        SimServer server = MakeServer(static_cast<std::uint64_t>(i));
        if (server.working) {
            ++totals_.workingServers;
            totals_.users += server.users;
            totals_.serverFiles += server.files;
        }
        servers_.push_back(std::move(server));
    }
    clients_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(clients, 0)));
    for (std::int64_t i = 0; i < clients; ++i) {
        SimClient client = MakeClient(static_cast<std::uint64_t>(i));
        totals_.zlibClients += client.zlib ? 1 : 0;
        totals_.eMuleClients += client.kind == ClientKind::kEMule ? 1 : 0;
        totals_.mlTolvarClients += client.kind == ClientKind::kMlTolvar ? 1 : 0;
        totals_.sharedFiles += client.files;
        clients_.push_back(std::move(client));
    }
    // Shared file names yield about three distinct keywords each, minus the common words.
    totals_.keywords = totals_.sharedFiles * 3 - totals_.sharedFiles / 4;
}

}  // namespace esim
