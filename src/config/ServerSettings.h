#pragma once

#include <string>

#include "config/SettingDeclarations.h"

namespace tolvar {

// The Server page's settings. The values here are the ones the page shows before "tolvar.ini"
// was ever read; they remain only while the file is there but cannot be read (a missing file
// gives each key's default). The texts are empty and the seed port is 0 until then.
struct ServerSettings {
    std::string name;
    std::string description;
    bool publicServer = setting::kPublic.DefaultOn();
    int port = setting::kPort.DefaultInt();
    int maxClients = setting::kMaxClients.DefaultInt();
    // As the multi-line edit box holds it: every line, the last one included, ends in CR LF.
    std::string welcomeMessage;
    std::string seedAddress;
    int seedPort = 0;
    bool stayConnected = setting::kStayConnected.DefaultOn();
    // The edit text of the "Local IP" box, announced to the network as [server] thisIP.
    std::string announcedAddress;

    bool operator==(const ServerSettings&) const = default;
};

}  // namespace tolvar
