#pragma once

#include <string>
#include <vector>

namespace velidex {

// Appends to `entries` one line "address|port|name|description" per usable "add(" record of a
// list file's text, in file order.
void ScanServerList(const std::string& text, std::vector<std::string>& entries);

}  // namespace velidex
