#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// Where each name of a list stands, the names compared without regard to ASCII letter case, in
// one open table of slots and hashes: no allocation and no lower-cased copy per name, so a
// file of many keys loads, and frees, in a pass. The list itself stays with the caller, who
// passes it to every call.
class NameIndex {
  public:
    // The slot of `name` in `names`, or -1.
    int Find(std::string_view name, const std::vector<std::string>& names) const;
    // Adds the slot, whose name is not in the index yet.
    void Add(int slot, const std::vector<std::string>& names);
    // Takes the slot of `name` out, if it is in.
    void Remove(std::string_view name, const std::vector<std::string>& names);
    void Clear();

  private:
    struct Entry {
        std::uint32_t hash = 0;
        int slot = -1;  // -1: free
    };

    // The table position of `name`, or of the free entry where it would go.
    std::size_t Position(std::string_view name, std::uint32_t hash,
                         const std::vector<std::string>& names) const;
    void Grow();

    std::vector<Entry> table_;
    std::size_t count_ = 0;
};

}  // namespace tolvar
