#include "platform/ReportListModel.h"

#include <algorithm>
#include <numeric>

#include "system/QtText.h"

namespace tolvar {
namespace {

Qt::Alignment ToQtAlignment(ColumnAlign align) {
    switch (align) {
        case ColumnAlign::kCentre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case ColumnAlign::kRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnAlign::kLeft:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

ReportListModel::ReportListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size() + BlockRows());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return ToQString(Cell(index.row(), index.column()));
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Alignment(index.column()));
    }
    return QVariant();
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size())) {
        return QVariant();
    }
    const Column& column = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) {
        return ToQString(column.heading);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(ToQtAlignment(column.align));
    }
    return QVariant();
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ReportListModel::InsertColumn(int index, const std::string& heading, ColumnAlign align) {
    if (index < 0) {
        return -1;
    }
    index = std::min(index, static_cast<int>(columns_.size()));
    TakeBlockRows();
    beginInsertColumns(QModelIndex(), index, index);
    columns_.insert(columns_.begin() + index, Column{heading, align});
    for (Row& row : rows_) {
        if (static_cast<int>(row.size()) >= index) {
            row.insert(row.begin() + index, std::string());
        }
    }
    endInsertColumns();
    return index;
}

int ReportListModel::InsertRow(int index, const std::string& firstCell) {
    if (index < 0) {
        return -1;
    }
    TakeBlockRows();
    index = std::min(index, static_cast<int>(rows_.size()));
    beginInsertRows(QModelIndex(), index, index);
    Row row(std::max<std::size_t>(columns_.size(), 1));
    row[0] = firstCell;
    rows_.insert(rows_.begin() + index, std::move(row));
    endInsertRows();
    return index;
}

void ReportListModel::AppendRows(std::vector<Row>& rows) {
    if (rows.empty()) {
        return;
    }
    TakeBlockRows();
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    const std::size_t cells = std::max<std::size_t>(columns_.size(), 1);
    rows_.reserve(rows_.size() + rows.size());
    for (Row& row : rows) {
        row.resize(cells);
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

void ReportListModel::AppendCells(CellBlock& cells) {
    const std::size_t count = cells.RowCount();
    if (count == 0) {
        cells.Clear();
        return;
    }
    if (!rows_.empty() || cells.Columns() != std::max<std::size_t>(columns_.size(), 1)) {
        std::vector<Row> rows(count);
        for (std::size_t row = 0; row < count; ++row) {
            rows[row].reserve(cells.Columns());
            for (std::size_t column = 0; column < cells.Columns(); ++column) {
                rows[row].emplace_back(cells.Cell(row, column));
            }
        }
        cells.Clear();
        AppendRows(rows);
        return;
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
    blockEnds_.push_back(BlockRows() + count);
    blocks_.push_back(std::move(cells));
    cells = CellBlock(blocks_.back().Columns());
    endInsertRows();
}

std::size_t ReportListModel::BlockOf(std::size_t row) const {
    if (lastBlock_ < blockEnds_.size() && row < blockEnds_[lastBlock_] &&
        (lastBlock_ == 0 || row >= blockEnds_[lastBlock_ - 1])) {
        return lastBlock_;
    }
    lastBlock_ = static_cast<std::size_t>(
        std::upper_bound(blockEnds_.begin(), blockEnds_.end(), row) - blockEnds_.begin());
    return lastBlock_;
}

void ReportListModel::TakeBlockRows() const {
    if (blocks_.empty()) {
        return;
    }
    rows_.reserve(rows_.size() + BlockRows());
    for (const CellBlock& block : blocks_) {
        for (std::size_t row = 0; row < block.RowCount(); ++row) {
            Row cells;
            cells.reserve(block.Columns());
            for (std::size_t column = 0; column < block.Columns(); ++column) {
                cells.emplace_back(block.Cell(row, column));
            }
            rows_.push_back(std::move(cells));
        }
    }
    blocks_.clear();
    blockEnds_.clear();
    lastBlock_ = 0;
}

const std::vector<ReportListModel::Row>& ReportListModel::Rows() const {
    TakeBlockRows();
    return rows_;
}

bool ReportListModel::SetCell(int row, int column, const std::string& text) {
    TakeBlockRows();
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
        column >= static_cast<int>(columns_.size())) {
        return false;
    }
    Row& cells = rows_[static_cast<std::size_t>(row)];
    if (static_cast<int>(cells.size()) <= column) {
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = text;
    const QModelIndex changed = this->index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

std::string_view ReportListModel::Cell(int row, int column) const {
    if (row < 0 || column < 0) {
        return {};
    }
    if (!blocks_.empty()) {
        const auto at = static_cast<std::size_t>(row);
        const std::size_t block = BlockOf(at);
        if (block >= blocks_.size()) {
            return {};
        }
        return blocks_[block].Cell(at - (block == 0 ? 0 : blockEnds_[block - 1]),
                                   static_cast<std::size_t>(column));
    }
    if (row >= static_cast<int>(rows_.size())) {
        return {};
    }
    const Row& cells = rows_[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(cells.size())) {
        return {};
    }
    return cells[static_cast<std::size_t>(column)];
}

Qt::Alignment ReportListModel::Alignment(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) {
        return ToQtAlignment(ColumnAlign::kLeft);
    }
    return ToQtAlignment(columns_[static_cast<std::size_t>(column)].align);
}

const ReportListModel::Row& ReportListModel::RowAt(int row) const {
    static const Row kNoRow;
    TakeBlockRows();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return kNoRow;
    }
    return rows_[static_cast<std::size_t>(row)];
}

void ReportListModel::DeleteAllRows() {
    if (rowCount() == 0) {
        return;
    }
    // A removal rather than a reset, which would also reset the column headings' widths.
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    rows_.clear();
    blocks_.clear();
    blockEnds_.clear();
    lastBlock_ = 0;
    endRemoveRows();
}

void ReportListModel::SortRows(const RowComparison& compare) {
    TakeBlockRows();
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(rows_[a], rows_[b]) < 0; });
    ReorderRows(order);
}

bool ReportListModel::ReorderRows(const std::vector<std::size_t>& order) {
    TakeBlockRows();
    if (order.size() != rows_.size()) {
        return false;
    }
    constexpr int kUnplaced = -1;
    std::vector<int> newRowOf(order.size(), kUnplaced);
    for (std::size_t position = 0; position < order.size(); ++position) {
        const std::size_t old = order[position];
        if (old >= rows_.size() || newRowOf[old] != kUnplaced) {
            return false;
        }
        newRowOf[old] = static_cast<int>(position);
    }
    if (rows_.size() < 2) {
        return true;
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Gathered into a table kept from the last reorder: the reads are independent of each other,
    // so the memory serves many at once, and no new memory is touched.
    spare_.clear();
    spare_.reserve(rows_.size());
    // The rows are asked of memory a few places ahead: in a new order they come from anywhere.
    constexpr std::size_t kRowsAhead = 48;
    for (std::size_t position = 0; position < order.size(); ++position) {
        if (position + kRowsAhead < order.size()) {
            __builtin_prefetch(&rows_[order[position + kRowsAhead]]);
        }
        spare_.push_back(std::move(rows_[order[position]]));
    }
    rows_.swap(spare_);
    spare_.clear();

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.push_back(
            this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

}  // namespace tolvar
