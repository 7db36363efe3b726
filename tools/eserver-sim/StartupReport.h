#pragma once

#include <string>
#include <vector>

#include "IniReader.h"

namespace esim {

// The lines that tell what the server took from "tolvar.ini", one value per line in the form
// "config: KEY=VALUE", the value exactly as the file holds it. A missing key shows the server's
// default followed by " (default)". Welcome lines show as "config: welcome.N=LINE" (no brackets,
// so an answer parser that looks for the first "[" is not misled by the report).
std::vector<std::string> StartupReport(const IniReader& ini, bool fileFound);

}  // namespace esim
