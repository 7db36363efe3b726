#pragma once

#include <cstdint>
#include <string>

#include "LiveSettings.h"
#include "SimNetwork.h"

namespace esim {

// Answer to "g". The lines a statistics reader looks for, by keyword and word position:
//   "C clients: Z zlib, E eMule, M mlTolvar"  (words 0, 2, 4, 6; the only line with "zlib")
//   "F files shared, K keywords"              (word 0; the only line with "keyw")
//   "W wservers of S servers known"           (words 0 and 3; the only line with "wservers")
// followed by the uptime and the live settings.
std::string StatsAnswer(const SimNetwork& network, const LiveSettings& settings,
                        std::int64_t uptimeSeconds);

}  // namespace esim
