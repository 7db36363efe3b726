#include "platform/ReportList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "platform/QtText.h"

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
    // Any change of the rows is part of a fill; the widths follow once it is over.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &ReportList::ScheduleFit);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &ReportList::ScheduleFit);
}

int ReportList::InsertColumn(int index, const std::string& heading, ColumnAlign align, int width) {
    const int inserted = model_.InsertColumn(index, heading, align);
    if (inserted >= 0) {
        widths_.insert(widths_.begin() + inserted, ColumnWidth{width, false});
        ResizeColumn(inserted, width);
        ScheduleFit();
    }
    return inserted;
}

void ReportList::FitColumnsToContents() {
    fitPending_ = false;
    for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
        const ColumnWidth& width = widths_[static_cast<std::size_t>(column)];
        if (width.byOperator) {
            continue;
        }
        // Only ever wider within a run, so a list that refreshes every few seconds does not
        // make its columns jump back and forth.
        const int wanted =
            std::max({width.templateWidth, WidthNeeded(column), header()->sectionSize(column)});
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

int ReportList::WidthNeeded(int column) const {
    // The room a cell's text gets inside its column: the item's margins on both sides, as the
    // delegate draws them, and a little air so neighbouring texts do not touch.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int air = fontMetrics().averageCharWidth();
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    const int rows = RowCount();
    for (int row = 0; row < rows; ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(model_.Cell(row, column))));
    }
    const int cells = widest > 0 ? widest + 2 * margin + air : 0;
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
