#pragma once

#include <string_view>

#include "monitor/ServerStats.h"

namespace tolvar {

// Applies the collected answer to "g" to `stats` and returns the result. Lines are recognised by
// the words "zlib", "keyw" and "wservers" anywhere in them (also inside longer words), and a
// later line overwrites what an earlier one set. Fields no line sets keep their texts, and so
// does the server count when a "wservers" line is too short to hold it. The uptime is never
// touched.
ServerStats ParseGAnswer(std::string_view answer, ServerStats stats);

}  // namespace tolvar
