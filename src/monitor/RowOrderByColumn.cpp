#include "monitor/RowOrderByColumn.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "monitor/CompareColumnTexts.h"

namespace tolvar {

namespace {

std::string_view Cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// Sorts by a key computed once per row: reading numbers and addresses inside the comparison
// would redo it for every one of the n log n comparisons.
template <typename Key>
void SortByKeys(std::vector<std::size_t>& order, const std::vector<Key>& keys) {
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
}

}  // namespace

std::vector<std::size_t> RowOrderByColumn(const std::vector<std::vector<std::string>>& rows,
                                          std::size_t column, ColumnOrder order) {
    std::vector<std::size_t> indices(rows.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    switch (order) {
        case ColumnOrder::Number:
        case ColumnOrder::TrimmedNumber: {
            std::vector<std::int64_t> keys;
            keys.reserve(rows.size());
            for (const auto& row : rows) {
                keys.push_back(NumberSortKey(order, Cell(row, column)));
            }
            SortByKeys(indices, keys);
            break;
        }
        case ColumnOrder::Address: {
            std::vector<std::uint32_t> keys;
            keys.reserve(rows.size());
            for (const auto& row : rows) {
                keys.push_back(AddressSortKey(Cell(row, column)));
            }
            SortByKeys(indices, keys);
            break;
        }
        case ColumnOrder::Text:
            std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
                return CompareTextsNoCase(Cell(rows[a], column), Cell(rows[b], column)) < 0;
            });
            break;
    }
    return indices;
}

}  // namespace tolvar
