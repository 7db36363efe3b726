#pragma once

#include <string>

#include "config/IniFile.h"

namespace tolvar {

// What the service takes from "tolvar.ini" for itself, beyond what the session and its owners
// read at each start; read at the start and again on SIGHUP. Neither touches a running eserver.
struct ServiceSettings {
    int statsSeconds = 0;  // how often "g" is asked
    bool stayConnected = false;
    int consoleLines = 0;  // how many lines of eserver's output are kept

    bool operator==(const ServiceSettings&) const = default;
};

ServiceSettings ReadServiceSettings(const IniFile& ini);

// "statsSeconds 10 -> 5, stay 0 -> 1": what differs between the two, empty when nothing does.
std::string DescribeServiceChanges(const ServiceSettings& before, const ServiceSettings& after);

}  // namespace tolvar
