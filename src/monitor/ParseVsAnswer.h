#pragma once

#include <string_view>
#include <vector>

#include "monitor/KnownServerRow.h"
#include "monitor/ServerTotals.h"

namespace tolvar {

struct VsAnswer {
    std::vector<KnownServerRow> rows;  // in the order of the answer
    ServerTotals totals;
};

// Turns the collected answer to "vs" or "vs working" into rows and totals. Everything up to the
// end of the line holding the first "[" is the answer's header (and whatever log output came
// before it) and is skipped. `previous` are the totals shown so far: they are kept while
// `workingOnly` is set, because the totals of a filtered listing would not be the network's, and
// a totals line too short for a field keeps that field's old text.
VsAnswer ParseVsAnswer(std::string_view answer, bool workingOnly, const ServerTotals& previous);

}  // namespace tolvar
