#pragma once

#include <string>

#include "monitor/StatsSample.h"

namespace tolvar {

// Appends the sample's line to the statistics file at `path`, one of the program's own files
// (see OwnFile.h), with the heading first when the file is new or empty, so that the lines of
// several runs gather in one file. False when it cannot be written.
bool AppendStatsCsv(const std::string& path, const StatsSample& sample);

}  // namespace tolvar
