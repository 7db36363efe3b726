#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <string>
#include <vector>

#include "monitor/ColumnAlign.h"
#include "monitor/ColumnOrder.h"
#include "monitor/CompareColumnTexts.h"
#include "platform/ReportList.h"

namespace tolvar::test {

// A column as the list shows it: the heading's text, where its texts stand, and the width it
// was given before any fill widened it.
struct ShownColumn {
    std::string heading;
    ColumnAlign align;
    int width;
    bool operator==(const ShownColumn&) const = default;
};

inline void PrintTo(const ShownColumn& column, std::ostream* os) {
    static const char* const kAligns[] = {"left", "centre", "right"};
    *os << '"' << column.heading << "\" " << kAligns[static_cast<int>(column.align)] << ' '
        << column.width;
}

inline std::vector<ShownColumn> ShownColumns(const ReportList& list) {
    std::vector<ShownColumn> columns;
    const QAbstractItemModel* model = list.model();
    for (int column = 0; column < list.ColumnCount(); ++column) {
        const auto align = model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                               .value<Qt::Alignment>() &
                           Qt::AlignHorizontal_Mask;
        columns.push_back({model->headerData(column, Qt::Horizontal).toString().toStdString(),
                           align == Qt::AlignHCenter ? ColumnAlign::kCentre
                           : align == Qt::AlignRight ? ColumnAlign::kRight
                                                     : ColumnAlign::kLeft,
                           list.TemplateWidth(column)});
    }
    return columns;
}

// Whether no row of the column sorts after the row below it under `order`.
inline ::testing::AssertionResult SortedBy(const ReportList& list, int column, ColumnOrder order) {
    for (int row = 1; row < list.RowCount(); ++row) {
        const std::string& upper = list.Cell(row - 1, column);
        const std::string& lower = list.Cell(row, column);
        if (CompareColumnTexts(order, upper, lower) > 0) {
            return ::testing::AssertionFailure()
                   << "row " << row - 1 << " \"" << upper << "\" before row " << row << " \""
                   << lower << '"';
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tolvar::test
