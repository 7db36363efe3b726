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

}  // namespace

// Every rule reads the text of a row once: a number or an address becomes a key of 64 bits
// whose unsigned order is the rule's, and texts are ordered piece by piece.
std::vector<std::size_t> RowOrderByColumn(const std::vector<std::vector<std::string>>& rows,
                                          std::size_t column, ColumnOrder order) {
    if (order == ColumnOrder::Text) {
        std::vector<std::string_view> texts;
        texts.reserve(rows.size());
        for (const auto& row : rows) {
            texts.push_back(Cell(row, column));
        }
        return StableOrderOfTextsNoCase(texts);
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        if (order == ColumnOrder::Address) {
            keys.push_back(AddressSortKey(Cell(row, column)));
        } else {
            // Flipping the sign bit puts the negative numbers first in unsigned order.
            keys.push_back(static_cast<std::uint64_t>(NumberSortKey(order, Cell(row, column))) ^
                           (std::uint64_t{1} << 63));
        }
    }
    return StableOrderOfKeys(keys);
}

}  // namespace tolvar
