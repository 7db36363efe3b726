#pragma once

#include <array>
#include <cstddef>

#include "monitor/ColumnOrder.h"
#include "monitor/ListColumn.h"

namespace tolvar {

class ReportList;

// Sorts the rows of a report list ascending by one column under the rule `order`; rows that
// compare equal keep their order. The list keeps no sort state, so a second click on the same
// column sorts ascending again.
void SortByColumn(ReportList& list, int column, ColumnOrder order);

// The same under the rule that the list's table gives the column; a column the table does not
// have leaves the rows as they are.
template <class Row, std::size_t N>
void SortByColumn(ReportList& list, int column, const std::array<ListColumn<Row>, N>& columns) {
    if (column >= 0 && static_cast<std::size_t>(column) < N) {
        SortByColumn(list, column, columns[static_cast<std::size_t>(column)].order);
    }
}

}  // namespace tolvar
