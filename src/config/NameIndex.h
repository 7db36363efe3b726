#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvar {

// Where each name of a list stands, the names compared without regard to ASCII letter case, in
// one open table of slots and hashes: no allocation and no lower-cased copy per name, so a
// file of many keys loads, and frees, in a pass. The list itself stays with the caller, who
// passes `nameOf(slot)` to the calls that compare names, and the name's HashOf, worked out once
// for both the lookup and the add that follows a miss.
class NameIndex {
  public:
    static std::uint32_t HashOf(std::string_view name);

    // The slot of `name`, or -1.
    template <class NameOf>
    int Find(std::string_view name, std::uint32_t hash, const NameOf& nameOf) const {
        if (count_ == 0) {
            return -1;
        }
        return table_[Position(name, hash, nameOf)].slot;
    }
    // Adds the slot, whose name (of hash `hash`) is not in the index yet.
    void Add(int slot, std::uint32_t hash);
    // Takes the slot of `name` out, if it is in.
    template <class NameOf>
    void Remove(std::string_view name, std::uint32_t hash, const NameOf& nameOf) {
        if (count_ != 0) {
            TakeOut(Position(name, hash, nameOf));
        }
    }
    void Clear();

  private:
    struct Entry {
        std::uint32_t hash = 0;
        int slot = -1;  // -1: free
    };

    static bool SameName(std::string_view a, std::string_view b);
    // The table position of `name`, or of the free entry where it would go.
    template <class NameOf>
    std::size_t Position(std::string_view name, std::uint32_t hash, const NameOf& nameOf) const {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Entry& entry = table_[at];
            if (entry.slot < 0 || (entry.hash == hash && SameName(nameOf(entry.slot), name))) {
                return at;
            }
        }
    }
    void TakeOut(std::size_t gap);
    void Grow();

    std::vector<Entry> table_;
    std::size_t count_ = 0;
};

}  // namespace tolvar
