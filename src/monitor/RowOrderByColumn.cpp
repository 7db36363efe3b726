#include "monitor/RowOrderByColumn.h"

#include <cstdint>
#include <string_view>

#include "monitor/CompareColumnTexts.h"
#include "monitor/StableKeyOrder.h"

namespace tolvar {

namespace {

std::string_view Cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// How many rows ahead the cells are asked of memory. Every row's cells lie in a block of their
// own, and right after a fill of a hundred thousand rows hardly any is in the cache: read one
// after the other, each waits for memory in turn, which was most of the time an order took.
constexpr std::size_t kCellsAhead = 64;

void PrefetchCell(const std::vector<std::vector<std::string>>& rows, std::size_t row,
                  std::size_t column) {
    if (row < rows.size() && column < rows[row].size()) {
        __builtin_prefetch(&rows[row][column]);
    }
}

}  // namespace

// Every rule reads the text of a row once: a number or an address becomes a key of 64 bits
// whose unsigned order is the rule's, and texts are ordered piece by piece.
std::vector<std::size_t> RowOrderByColumn(const std::vector<std::vector<std::string>>& rows,
                                          std::size_t column, ColumnOrder order) {
    if (order == ColumnOrder::Text) {
        std::vector<std::string_view> texts;
        texts.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            PrefetchCell(rows, i + kCellsAhead, column);
            texts.push_back(Cell(rows[i], column));
        }
        return StableOrderOfTextsNoCase(texts);
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PrefetchCell(rows, i + kCellsAhead, column);
        const std::string_view text = Cell(rows[i], column);
        if (order == ColumnOrder::Address) {
            keys.push_back(AddressSortKey(text));
        } else {
            // Flipping the sign bit puts the negative numbers first in unsigned order.
            keys.push_back(static_cast<std::uint64_t>(NumberSortKey(order, text)) ^
                           (std::uint64_t{1} << 63));
        }
    }
    return StableOrderOfKeys(keys);
}

}  // namespace tolvar
