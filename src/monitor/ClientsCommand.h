#pragma once

#include <string>

#include "monitor/ClientListOptions.h"

namespace tolvar {

// The "vc" command for the options: "vc", then " " and the count if limited, then " " and the
// range text if restricted to a range. No line feed: the command channel adds it.
std::string ClientsCommand(const ClientListOptions& options);

}  // namespace tolvar
