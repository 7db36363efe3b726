#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "monitor/ListColumn.h"
#include "platform/ReportList.h"

namespace tolvar {

// The heading a column shows: its language text where it names one and the language library
// has it, else its own text.
std::string HeadingText(const char* heading, int headingId);

// Inserts the columns of a list's table behind those the list has, in table order.
template <class Row, std::size_t N>
void InsertColumns(ReportList& list, const std::array<ListColumn<Row>, N>& columns) {
    for (const ListColumn<Row>& column : columns) {
        list.InsertColumn(list.ColumnCount(), HeadingText(column.heading, column.headingId),
                          column.align, column.width);
    }
}

// Appends the rows with the cells their table's columns show, in one insertion, so that a fill
// of thousands of rows costs the view one update.
template <class Row, std::size_t N>
void AppendRows(ReportList& list, const std::array<ListColumn<Row>, N>& columns,
                std::vector<Row> rows) {
    std::vector<ReportListModel::Row> cells;
    cells.reserve(rows.size());
    for (Row& row : rows) {
        cells.push_back(TakeCells(row, columns));
    }
    list.AppendRows(cells);
}

}  // namespace tolvar
