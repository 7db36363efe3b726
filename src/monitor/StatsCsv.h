#pragma once

#include <string>

#include "monitor/StatsSample.h"

namespace tolvar {

// The statistics as comma-separated lines for a spreadsheet: a heading line, then one line per
// sample with the time in UTC (ISO 8601) and the three counts; a count without a value is an
// empty field.
std::string StatsCsvHeader();
std::string StatsCsvLine(const StatsSample& sample);

}  // namespace tolvar
