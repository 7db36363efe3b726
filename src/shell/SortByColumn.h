#pragma once

#include <span>

#include "views/ColumnOrder.h"

namespace tolvar {

class ReportList;

// Sorts the rows of a report list ascending by one column under that column's rule from the
// list's table; rows that compare equal keep their order. The list keeps no sort state, so a
// second click on the same column sorts ascending again. A column the table does not name
// leaves the rows as they are.
void SortByColumn(ReportList& list, int column, std::span<const ColumnOrder> table);

}  // namespace tolvar
