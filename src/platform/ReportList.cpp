#include "platform/ReportList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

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
}

int ReportList::InsertColumn(int index, const std::string& heading, ColumnAlign align, int width) {
    const int inserted = model_.InsertColumn(index, heading, align);
    if (inserted >= 0) {
        header()->resizeSection(inserted, width);
    }
    return inserted;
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
