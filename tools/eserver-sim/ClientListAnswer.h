#pragma once

#include <optional>
#include <string>

#include "AddressRange.h"
#include "SimNetwork.h"

namespace esim {

// Answer to "vc". A heading line whose first word is "num", then one line per client that
// splits (after "[" removed and "]" and "|" read as blanks) into 17 or more words:
// 0 number, 1 address (with "*" for a low ID), 2 port, 3 "v:" version, 4 kind, 5 "z:" zlib,
// 6 "f:" shared files, 7 "t:" seconds connected, 8 "r:" source requests, 9 "a:" offers,
// 10 "i:" KB in, 11 "o:" KB out, 12 "l:" list requests, 13 "s:" searches, 14 "u:" UDP port,
// 15 "F:" flags, 16 and on the name words. A closing line counts the clients listed.
// At most `limit` clients are listed, and only those inside `range` when one is given.
std::string ClientListAnswer(const SimNetwork& network, std::optional<std::int64_t> limit,
                             const std::optional<AddressRange>& range);

}  // namespace esim
