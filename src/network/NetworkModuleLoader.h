#pragma once

#include <string>
#include <vector>

namespace tolvar {

// The entry `name` of tolvar-network.so from the first of `directories` (absolute paths only)
// that holds a library with it; null with `error` saying why. The library is loaded once and
// kept until the process ends, since the objects it makes keep their code there.
void* LoadNetworkEntry(const std::vector<std::string>& directories, const char* name,
                       std::string& error);

// The same from the program's own places: its private library directory, found from the
// executable's place, and in the build tree the executable's directory itself.
void* LoadNetworkEntry(const char* name, std::string& error);

}  // namespace tolvar
