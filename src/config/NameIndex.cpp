#include "config/NameIndex.h"

namespace tolvar {
namespace {

constexpr std::size_t kFirstSize = 16;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// FNV-1a over the lower-cased bytes.
std::uint32_t NameIndex::HashOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(Lower(c))) * 16777619u;
    }
    return hash;
}

bool NameIndex::SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

void NameIndex::Add(int slot, std::uint32_t hash) {
    // At most half full, so that a lookup ends after a few entries.
    if ((count_ + 1) * 2 > table_.size()) {
        Grow();
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    while (table_[at].slot >= 0) {
        at = (at + 1) & mask;
    }
    table_[at] = Entry{hash, slot};
    ++count_;
}

void NameIndex::TakeOut(std::size_t gap) {
    if (table_[gap].slot < 0) {
        return;
    }
    const std::size_t mask = table_.size() - 1;
    table_[gap] = Entry{};
    --count_;
    // The entries after the gap that could not stand at their own place move into it, so that
    // every name stays reachable from its place without marks left behind.
    for (std::size_t at = (gap + 1) & mask; table_[at].slot >= 0; at = (at + 1) & mask) {
        const std::size_t home = table_[at].hash & mask;
        const bool staysReachable =
            gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
        if (!staysReachable) {
            table_[gap] = table_[at];
            table_[at] = Entry{};
            gap = at;
        }
    }
}

void NameIndex::Clear() {
    table_.clear();
    count_ = 0;
}

void NameIndex::Grow() {
    std::vector<Entry> old = std::move(table_);
    table_.assign(old.empty() ? kFirstSize : old.size() * 2, Entry{});
    const std::size_t mask = table_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.slot < 0) {
            continue;
        }
        std::size_t at = entry.hash & mask;
        while (table_[at].slot >= 0) {
            at = (at + 1) & mask;
        }
        table_[at] = entry;
    }
}

}  // namespace tolvar
