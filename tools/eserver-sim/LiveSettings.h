#pragma once

#include <string>

#include "IniReader.h"

namespace esim {

// The settings that a running server takes from console assignments ("maxClients=300"). They
// start from "tolvar.ini" and are reported by "g".
struct LiveSettings {
    int maxClients = 200;
    bool lowIdEnable = false;
    int lowIdPercent = 30;
    int hardLimit = 1001;
    int softLimit = 1000;
    bool zlibEnable = true;
    bool onlyZlibClients = false;
    int zlibLevel = 9;

    static LiveSettings FromIni(const IniReader& ini);
};

enum class AssignmentResult { kNotAssignment, kApplied, kBadValue };

// Applies "key=value" when the key is one of the live settings (names match without regard to
// case). The confirmation or the refusal text is stored in reply, without a line feed.
AssignmentResult ApplyAssignment(LiveSettings& settings, const std::string& line,
                                 std::string& reply);

}  // namespace esim
