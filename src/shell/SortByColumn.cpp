#include "shell/SortByColumn.h"

#include "monitor/RowOrderByColumn.h"
#include "platform/ReportList.h"

namespace tolvar {

void SortByColumn(ReportList& list, int column, ColumnOrder order) {
    if (column < 0 || column >= list.ColumnCount() || list.RowCount() == 0) {
        return;
    }
    list.ReorderRows(
        RowOrderByColumn(list.Model().Rows(), static_cast<std::size_t>(column), order));
}

}  // namespace tolvar
