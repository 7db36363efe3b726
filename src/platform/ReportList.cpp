#include "platform/ReportList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "system/QtText.h"

namespace tolvar {
namespace {

// Without full-row selection a selected row is highlighted in its first column only.
class SelectionDelegate : public QStyledItemDelegate {
  public:
    SelectionDelegate(const ReportList* list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!list_->FullRowSelect() && index.column() > 0) {
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }

  private:
    const ReportList* list_;
};

// The width of a cell's text from the advances of its characters, for the texts of printable
// ASCII that most lists hold: some nanoseconds a cell where shaping the text takes a
// microsecond or more, so a column of a million cells is measured within a frame or two. The
// sum leaves out kerning, which only narrows a text, so a column is never too narrow for it.
class CellWidths {
  public:
    explicit CellWidths(const QFont& font) {
        const QFontMetricsF metrics(font);
        for (int c = kFirst; c <= kLast; ++c) {
            advances_[static_cast<std::size_t>(c - kFirst)] =
                metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
        }
    }

    // The width, or -1 for a text that holds another character.
    qreal Of(const std::string& text) const {
        qreal width = 0;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code < kFirst || code > kLast) {
                return -1;
            }
            width += advances_[code - kFirst];
        }
        return width;
    }

  private:
    static constexpr int kFirst = 0x20;
    static constexpr int kLast = 0x7e;
    std::array<qreal, kLast - kFirst + 1> advances_{};
};

}  // namespace

ReportList::ReportList(QWidget* parent) : QTreeView(parent), model_(this) {
    setModel(&model_);
    setItemDelegate(new SelectionDelegate(this, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    QHeaderView* heading = header();
    heading->setSectionsClickable(true);
    heading->setSectionsMovable(false);
    heading->setStretchLastSection(false);
    heading->setHighlightSections(false);
    connect(heading, &QHeaderView::sectionClicked, this, &ReportList::ColumnClicked);
    connect(heading, &QHeaderView::sectionResized, this,
            [this](int column, int, int) { OnSectionResized(column); });
    // Any change of the rows is part of a fill; the widths follow once it is over, for the rows
    // that changed.
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Rows put before others move those, whose marks would no longer fit them.
                const bool appended = last == RowCount() - 1;
                MarkForFit(appended ? first : -1, last);
            });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                MarkForFit(topLeft.row(), bottomRight.row());
            });
    // Rows that move or go take the marks out of step with them.
    const auto moved = [this] {
        if (unfitFirst_ <= unfitLast_) {
            MarkForFit(-1, -1);
        }
    };
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, moved);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, moved);
}

void ReportList::MarkForFit(int first, int last) {
    if (first < 0) {
        unfitFirst_ = 0;
        unfitLast_ = std::numeric_limits<int>::max();
    } else if (unfitFirst_ > unfitLast_) {
        unfitFirst_ = first;
        unfitLast_ = last;
    } else {
        unfitFirst_ = std::min(unfitFirst_, first);
        unfitLast_ = std::max(unfitLast_, last);
    }
    ScheduleFit();
}

int ReportList::InsertColumn(int index, const std::string& heading, ColumnAlign align, int width) {
    const int inserted = model_.InsertColumn(index, heading, align);
    if (inserted >= 0) {
        widths_.insert(widths_.begin() + inserted, ColumnWidth{width, false});
        ResizeColumn(inserted, width);
        MarkForFit(-1, -1);
    }
    return inserted;
}

void ReportList::FitColumnsToContents() {
    fitPending_ = false;
    const int first = unfitFirst_;
    const int last = std::min(unfitLast_, RowCount() - 1);
    unfitFirst_ = 0;
    unfitLast_ = -1;
    for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
        const ColumnWidth& width = widths_[static_cast<std::size_t>(column)];
        if (width.byOperator) {
            continue;
        }
        // Only ever wider within a run, so a list that refreshes every few seconds does not
        // make its columns jump back and forth; and so the rows measured before need no
        // measuring again.
        const int wanted = std::max(
            {width.templateWidth, WidthNeeded(column, first, last), header()->sectionSize(column)});
        if (wanted != header()->sectionSize(column)) {
            ResizeColumn(column, wanted);
        }
    }
}

int ReportList::TemplateWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(widths_.size())) {
        return 0;
    }
    return widths_[static_cast<std::size_t>(column)].templateWidth;
}

bool ReportList::ResizedByOperator(int column) const {
    return column >= 0 && column < static_cast<int>(widths_.size()) &&
           widths_[static_cast<std::size_t>(column)].byOperator;
}

void ReportList::ScheduleFit() {
    if (fitPending_) {
        return;
    }
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (fitPending_) {
            FitColumnsToContents();
        }
    });
}

void ReportList::OnSectionResized(int column) {
    if (!resizingOwnColumn_ && column >= 0 && column < static_cast<int>(widths_.size())) {
        widths_[static_cast<std::size_t>(column)].byOperator = true;
    }
}

int ReportList::WidthNeeded(int column, int first, int last) const {
    // The room a cell's text gets inside its column: the item's margins on both sides, as the
    // delegate draws them, and a little air so neighbouring texts do not touch.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int air = fontMetrics().averageCharWidth();
    const QFontMetrics metrics = fontMetrics();
    const CellWidths widths(font());
    qreal widest = 0;
    for (int row = first; row <= last; ++row) {
        const std::string& text = model_.Cell(row, column);
        const qreal width = widths.Of(text);
        widest = std::max(
            widest,
            width >= 0 ? width : static_cast<qreal>(metrics.horizontalAdvance(ToQString(text))));
    }
    const int cells = widest > 0 ? static_cast<int>(std::ceil(widest)) + 2 * margin + air : 0;
    return std::max(cells, header()->sectionSizeHint(column));
}

void ReportList::ResizeColumn(int column, int width) {
    resizingOwnColumn_ = true;
    header()->resizeSection(column, width);
    resizingOwnColumn_ = false;
}

int ReportList::ColumnCount() const {
    return model_.columnCount();
}

int ReportList::InsertRow(int index, const std::string& firstCell) {
    return model_.InsertRow(index, firstCell);
}

void ReportList::AppendRows(std::vector<ReportListModel::Row>& rows) {
    model_.AppendRows(rows);
}

bool ReportList::SetCell(int row, int column, const std::string& text) {
    return model_.SetCell(row, column, text);
}

std::string ReportList::Cell(int row, int column) const {
    return model_.Cell(row, column);
}

int ReportList::RowCount() const {
    return model_.rowCount();
}

void ReportList::DeleteAllRows() {
    model_.DeleteAllRows();
}

void ReportList::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

void ReportList::SetFullRowSelect(bool on) {
    fullRowSelect_ = on;
    setAllColumnsShowFocus(on);
    viewport()->update();
}

void ReportList::SelectRow(int row, bool selected) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    const QModelIndex index = model_.index(row, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected) {
        flags |= QItemSelectionModel::Deselect;
    } else if (selectionMode() == QAbstractItemView::SingleSelection) {
        flags |= QItemSelectionModel::ClearAndSelect;
    } else {
        flags |= QItemSelectionModel::Select;
    }
    selectionModel()->select(index, flags);
    if (selected) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void ReportList::ClearSelection() {
    selectionModel()->clearSelection();
}

int ReportList::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int ReportList::NextSelectedRow(int after) const {
    const int count = RowCount();
    for (int row = std::max(after + 1, 0); row < count; ++row) {
        if (selectionModel()->isRowSelected(row, QModelIndex())) {
            return row;
        }
    }
    return -1;
}

void ReportList::SortRows(const ReportListModel::RowComparison& compare) {
    model_.SortRows(compare);
}

bool ReportList::ReorderRows(const std::vector<std::size_t>& order) {
    return model_.ReorderRows(order);
}

}  // namespace tolvar
