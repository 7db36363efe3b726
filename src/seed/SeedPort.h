#pragma once

#include <string>

namespace tolvar {

// The port of a chosen seed server as the C library's atoi reads its text: leading white space
// skipped, an optional sign, the digits up to the first other character, 0 without digits. A
// value beyond the int range saturates instead of being undefined.
int SeedPortFromText(const std::string& text);

}  // namespace tolvar
