#include "shell/SortByColumn.h"

#include "platform/ReportList.h"
#include "views/RowOrderByColumn.h"

namespace tolvar {

void SortByColumn(ReportList& list, int column, std::span<const ColumnOrder> table) {
    if (column < 0 || static_cast<std::size_t>(column) >= table.size() || list.RowCount() == 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(column);
    list.ReorderRows(RowOrderByColumn(list.Model().Rows(), index, table[index]));
}

}  // namespace tolvar
