#pragma once

#include <cstddef>
#include <string>

namespace httpsim {

// A server list as the list server's page writes it: a line of markup, then one record per
// line, add('ADDRESS','PORT','NAME','DESCRIPTION','USERS'). Entries depend only on their index,
// so every size agrees on its first entries. Addresses come from the documentation ranges;
// ports, names and descriptions vary in a way that makes every column's sort visible.
class ListGenerator {
  public:
    // The list of `servers` entries.
    static std::string Entries(int servers);
    // The list with as many entries as it takes to reach `bytes`.
    static std::string Bytes(std::size_t bytes);
    // The record of entry `index`, with its line break.
    static std::string Record(int index);
};

}  // namespace httpsim
