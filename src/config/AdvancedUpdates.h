#pragma once

#include <string>
#include <vector>

#include "config/AdvancedSettings.h"

namespace tolvar {

// What an Update button of the Advanced page types on a running eserver's console: one
// assignment a command, in this order, and what the page says once they went out. The command
// channel ends every command with a line feed, so each assignment reaches eserver as one line;
// the low-ID flag brings a line feed of its own, and an empty line follows it, as eserver has
// always been sent.
struct AdvancedUpdate {
    std::vector<std::string> commands;
    const char* confirmation;
};

AdvancedUpdate LowIdUpdate(const AdvancedSettings& settings);
AdvancedUpdate LimitsUpdate(const AdvancedSettings& settings);
AdvancedUpdate ZlibUpdate(const AdvancedSettings& settings);

}  // namespace tolvar
