#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "monitor/ColumnOrder.h"

namespace tolvar {

// The row indices in ascending order of one column under its rule; rows that compare equal keep
// their order, so sorting by one column after another keeps the earlier order within ties. Only
// the cells of `column` are read; a row too short to have that cell counts as an empty text.
std::vector<std::size_t> RowOrderByColumn(const std::vector<std::vector<std::string>>& rows,
                                          std::size_t column, ColumnOrder order);

}  // namespace tolvar
