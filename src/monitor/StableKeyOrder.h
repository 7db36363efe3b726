#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvar {

// The indices of `keys` in ascending order of their keys; equal keys keep the order of their
// indices. Sorts by the bytes of the keys that differ at all, so a column of small counts takes
// two or three passes over the rows and no comparison.
std::vector<std::size_t> StableOrderOfKeys(const std::vector<std::uint64_t>& keys);

// The indices of `texts` in ascending order under CompareTextsNoCase; equal texts keep the order
// of their indices. Works on pieces of the texts turned into numbers, seven bytes at a time, so
// texts that share a long beginning cost a few passes and no comparison of whole texts.
std::vector<std::size_t> StableOrderOfTextsNoCase(const std::vector<std::string_view>& texts);

}  // namespace tolvar
