#pragma once

#include <string>
#include <vector>

#include "OutputChannel.h"
#include "SimNetwork.h"
#include "SimOptions.h"

namespace esim {

// What the server writes before it reads its first command, in this order: the standard-error
// texts (each in one write), the start-up report and start log lines, then the flood.
void WriteStartupOutput(const SimOptions& options, const std::vector<std::string>& report,
                        const SimNetwork& network, const std::string& port,
                        const OutputChannel& output);

// `bytes` bytes of filler text lines, each ending in a line feed (the last one too).
std::string FloodText(std::int64_t offset, std::size_t bytes);

}  // namespace esim
