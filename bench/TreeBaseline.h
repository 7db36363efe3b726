#pragma once

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>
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

// The widths of a view's columns.
inline std::vector<int> SectionSizes(const QHeaderView& header) {
    std::vector<int> sizes;
    for (int column = 0; column < header.count(); ++column) {
        sizes.push_back(header.sectionSize(column));
    }
    return sizes;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++count_;
        }
        return false;
    }

  private:
    QWidget* widget_;
    int count_ = 0;
};

// What the window does once a handler returns, up to the painted result: it runs its events
// (a report list widens its columns from there) until the view's rows have been painted in a
// turn that left the column widths as they were, so the paint showed them final. A view that
// the window would not paint by itself is painted at the end.
inline void SettleAndPaint(QTreeView& view) {
    constexpr int kTurns = 20;
    const PaintCounter paints(view.viewport());
    for (int turn = 0; turn < kTurns; ++turn) {
        const std::vector<int> widths = SectionSizes(*view.header());
        const int painted = paints.Count();
        QApplication::processEvents();
        if (paints.Count() > painted && SectionSizes(*view.header()) == widths) {
            return;
        }
    }
    view.viewport()->repaint();
}

// True when the columns keep their widths through the window's next events: a measurement that
// ended before saw them final.
inline bool WidthsStay(const QHeaderView& header) {
    const std::vector<int> before = SectionSizes(header);
    QApplication::processEvents();
    return SectionSizes(header) == before;
}

// Gives every column of the tree its width in `sizes`.
inline void ResizeSections(QTreeWidget& tree, const std::vector<int>& sizes) {
    for (int column = 0; column < static_cast<int>(sizes.size()); ++column) {
        tree.header()->resizeSection(column, sizes[static_cast<std::size_t>(column)]);
    }
}

// Empties the tree and paints it empty, outside any measurement.
inline void ClearTree(QTreeWidget& tree) {
    tree.clear();
    tree.repaint();
    QApplication::processEvents();
}

}  // namespace tolvar::bench
