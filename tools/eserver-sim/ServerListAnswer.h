#pragma once

#include <string>

#include "SimNetwork.h"

namespace esim {

// Answer to "vs" and "vs working". The first line is the only one with a "[" before the server
// lines and carries fewer than 8 words; every server line splits at blanks (after dropping
// brackets and parentheses) into: 0 number, 1 address:port, 2 users, 3 files, 4 ping, 5 fails,
// 6 state, 7 and on the name words. The last line is the totals line
// "total users U files F on W working servers" (words 2, 4 and 6).
std::string ServerListAnswer(const SimNetwork& network, bool workingOnly);

}  // namespace esim
