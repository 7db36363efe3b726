#pragma once

#include <string_view>
#include <vector>

#include "monitor/ClientRow.h"

namespace tolvar {

// Turns the collected answer to "vc" into client rows, in the order of the answer. Every
// complete line is looked at; a client line has at least 17 words and does not start with the
// heading's "num".
std::vector<ClientRow> ParseVcAnswer(std::string_view answer);

}  // namespace tolvar
