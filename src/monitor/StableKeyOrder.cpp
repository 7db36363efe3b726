#include "monitor/StableKeyOrder.h"

#include <algorithm>
#include <array>

#include "monitor/CompareColumnTexts.h"

namespace tolvar {

namespace {

struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

// Below this many items a comparison sort is quicker than counting 256 values per byte.
constexpr std::size_t kFewItems = 64;

// A stable sort of the items by their keys: one counting pass, then one distributing pass for
// each byte in which the keys differ, lowest first.
void SortByKey(Keyed* items, Keyed* scratch, std::size_t count) {
    if (count < kFewItems) {
        std::stable_sort(items, items + count,
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        return;
    }
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t key = items[i].key;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            ++counts[byte][(key >> (8 * byte)) & 0xff];
        }
    }
    Keyed* from = items;
    Keyed* to = scratch;
    for (std::size_t byte = 0; byte < 8; ++byte) {
        std::array<std::uint32_t, 256>& places = counts[byte];
        if (places[(items[0].key >> (8 * byte)) & 0xff] == count) {
            continue;  // every key has the same byte here
        }
        std::uint32_t place = 0;
        for (std::uint32_t& slot : places) {
            const std::uint32_t here = slot;
            slot = place;
            place += here;
        }
        for (std::size_t i = 0; i < count; ++i) {
            to[places[(from[i].key >> (8 * byte)) & 0xff]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != items) {
        std::copy(from, from + count, items);
    }
}

std::vector<std::size_t> IndicesOf(const std::vector<Keyed>& items) {
    std::vector<std::size_t> order;
    order.reserve(items.size());
    for (const Keyed& item : items) {
        order.push_back(item.index);
    }
    return order;
}

unsigned char LowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

constexpr std::size_t kPieceBytes = 7;

// Seven bytes of the text from `depth` as CompareTextsNoCase sees them, the first the most
// significant, missing bytes as zero; the lowest byte holds how many bytes are left, at most
// eight, so that a text which ends in the piece sorts before one that goes on, zero bytes or
// not. Equal keys whose count is eight tell nothing yet: the texts go on beyond the piece.
std::uint64_t PieceKey(std::string_view text, std::size_t depth) {
    const std::size_t left = text.size() > depth ? text.size() - depth : 0;
    const std::size_t taken = std::min(left, kPieceBytes);
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        key |= std::uint64_t{LowerAscii(text[depth + i])} << (8 * (kPieceBytes - i));
    }
    return key | std::min<std::size_t>(left, kPieceBytes + 1);
}

std::string_view After(std::string_view text, std::size_t depth) {
    return text.substr(std::min(depth, text.size()));
}

constexpr std::uint64_t kGoesOn = kPieceBytes + 1;

// How many items ahead a text is asked of memory.
constexpr std::size_t kTextsAhead = 48;

}  // namespace

std::vector<std::size_t> StableOrderOfKeys(const std::vector<std::uint64_t>& keys) {
    std::vector<Keyed> items(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        items[i] = {keys[i], static_cast<std::uint32_t>(i)};
    }
    std::vector<Keyed> scratch(items.size());
    SortByKey(items.data(), scratch.data(), items.size());
    return IndicesOf(items);
}

std::vector<std::size_t> StableOrderOfTextsNoCase(const std::vector<std::string_view>& texts) {
    std::vector<Keyed> items(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        items[i] = {0, static_cast<std::uint32_t>(i)};
    }
    std::vector<Keyed> scratch(items.size());
    // Runs of items whose texts are equal in their first `depth` bytes, still to be ordered;
    // every sort is stable, so the items of a run are in the order of their indices.
    struct Run {
        std::size_t first;
        std::size_t count;
        std::size_t depth;
    };
    std::vector<Run> runs;
    if (items.size() > 1) {
        runs.push_back({0, items.size(), 0});
    }
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        Keyed* const first = items.data() + run.first;
        if (run.count < kFewItems) {
            std::stable_sort(first, first + run.count, [&](const Keyed& a, const Keyed& b) {
                return CompareTextsNoCase(After(texts[a.index], run.depth),
                                          After(texts[b.index], run.depth)) < 0;
            });
            continue;
        }
        // The texts lie wherever their strings put them: each is asked of memory some items
        // before its piece is read, so the waits overlap.
        for (std::size_t i = 0; i < run.count; ++i) {
            if (i + kTextsAhead < run.count) {
                const std::string_view ahead = texts[first[i + kTextsAhead].index];
                __builtin_prefetch(ahead.data() + std::min(run.depth, ahead.size()));
            }
            first[i].key = PieceKey(texts[first[i].index], run.depth);
        }
        SortByKey(first, scratch.data(), run.count);
        for (std::size_t begin = 0; begin < run.count;) {
            std::size_t end = begin + 1;
            while (end < run.count && first[end].key == first[begin].key) {
                ++end;
            }
            if (end - begin > 1 && (first[begin].key & 0xff) == kGoesOn) {
                runs.push_back({run.first + begin, end - begin, run.depth + kPieceBytes});
            }
            begin = end;
        }
    }
    return IndicesOf(items);
}

}  // namespace tolvar
