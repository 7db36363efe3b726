#pragma once

#include <string>

namespace tolvar {

// The Server page's settings. The values here are the ones the page shows before "tolvar.ini"
// was ever read; they remain only while the file is there but cannot be read (a missing file
// gives each key's default).
struct ServerSettings {
    std::string name;
    std::string description;
    bool publicServer = true;
    int port = 4661;
    int maxClients = 200;
    // As the multi-line edit box holds it: every line, the last one included, ends in CR LF.
    std::string welcomeMessage;
    std::string seedAddress;
    int seedPort = 0;
    bool stayConnected = false;
    // The edit text of the "Local IP" box, announced to the network as [server] thisIP.
    std::string announcedAddress;

    bool operator==(const ServerSettings&) const = default;
};

// Stored as the only welcome line when the operator leaves the message empty, so clients always
// learn who runs the server.
inline constexpr char kWelcomeSignature[] = "This server is controlled by Tolvar Control V 0.8";
inline constexpr int kIdsWelcomeSignature = 57345;

}  // namespace tolvar
