#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/ReportList.h"

namespace tolvar::bench {

// What a Qt program would reach for first instead of a report list: a QTreeWidget, one item
// per row. Set up like `list` (headings, column widths, font, size) so both paint the same
// cells in the same space, and shown.
inline void SetUpLike(QTreeWidget& tree, const ReportList& list) {
    const int columns = list.ColumnCount();
    QStringList headings;
    for (int column = 0; column < columns; ++column) {
        headings << list.model()->headerData(column, Qt::Horizontal).toString();
    }
    tree.setColumnCount(columns);
    tree.setHeaderLabels(headings);
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    tree.setFont(list.font());
    tree.header()->setStretchLastSection(false);
    for (int column = 0; column < columns; ++column) {
        tree.header()->resizeSection(column, list.header()->sectionSize(column));
    }
    tree.resize(list.size());
    tree.show();
    QApplication::processEvents();
}

inline QList<QTreeWidgetItem*> TreeItems(const std::vector<std::vector<std::string>>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::vector<std::string>& row : rows) {
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(row.size()));
        for (const std::string& cell : row) {
            cells << QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
        }
        items << new QTreeWidgetItem(cells);
    }
    return items;
}

// Empties the tree and paints it empty, outside any measurement.
inline void ClearTree(QTreeWidget& tree) {
    tree.clear();
    tree.repaint();
    QApplication::processEvents();
}

}  // namespace tolvar::bench
