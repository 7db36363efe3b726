#pragma once

#include <QAbstractTableModel>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/ColumnAlign.h"
#include "platform/CellBlock.h"

namespace tolvar {

// The rows of a report list: texts only, kept as the program's own UTF-8 strings and turned
// into Qt text only when a cell is painted, so that filling a list costs no widget and no
// conversion per row.
class ReportListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using Row = std::vector<std::string>;
    // Negative when a comes before b, zero when they are equal, positive otherwise.
    using RowComparison = std::function<int(const Row& a, const Row& b)>;

    explicit ReportListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Inserts a column; an index beyond the end appends. Returns the index, -1 if negative.
    int InsertColumn(int index, const std::string& heading, ColumnAlign align);
    // Inserts a row with its first cell; an index beyond the end appends. Returns the index,
    // -1 if negative.
    int InsertRow(int index, const std::string& firstCell);
    // Appends the rows in one step, one insertion for all of them, so a fill of thousands of
    // rows costs the view one update; the rows are moved out of `rows`. Each row gets a cell for
    // every column, extra cells are dropped.
    void AppendRows(std::vector<Row>& rows);
    // The same for rows kept as one block, which the list keeps as it is: a list filled this way
    // costs no allocation per row. The block is emptied. A block whose column count differs
    // from the list's is taken as rows, each row then fitted to the columns.
    void AppendCells(CellBlock& cells);
    // Sets one cell; false when the row or the column does not exist.
    bool SetCell(int row, int column, const std::string& text);
    // The text of a cell, empty for a cell that does not exist; valid until the rows change.
    std::string_view Cell(int row, int column) const;
    const Row& RowAt(int row) const;
    void DeleteAllRows();
    const std::vector<Row>& Rows() const;
    // Calls visit(column, text) for every cell of the rows first to last, row by row, reading
    // the rows where they are kept.
    template <class Visit>
    void ForEachCell(int first, int last, Visit&& visit) const;
    // How a column's cells are aligned, as the view aligns them.
    Qt::Alignment Alignment(int column) const;
    // Puts the rows in ascending order under the comparison; rows that compare equal keep
    // their order, and selections and other references travel with their rows.
    void SortRows(const RowComparison& compare);
    // The same for an order already worked out: row i becomes the row that was at order[i].
    // False, changing nothing, unless the order names every row exactly once.
    bool ReorderRows(const std::vector<std::size_t>& order);

  private:
    struct Column {
        std::string heading;
        ColumnAlign align;
    };

    // Turns the rows of the block into rows of strings, for whatever needs a row as one: a sort,
    // a change of a cell, rows inserted. The texts stay as they are, so nothing is told.
    void TakeBlockRows() const;
    // The block that holds a row of the blocks, and its first row.
    std::size_t BlockOf(std::size_t row) const;
    std::size_t BlockRows() const { return blockEnds_.empty() ? 0 : blockEnds_.back(); }

    std::vector<Column> columns_;
    // The rows are either rows of strings or, after fills with blocks of cells, those blocks as
    // they came, so that no fill copies the rows before it.
    mutable std::vector<Row> rows_;
    mutable std::vector<CellBlock> blocks_;
    // The row after the last of each block.
    mutable std::vector<std::size_t> blockEnds_;
    // The block the last cell came from: a paint or a fit asks for the rows one after another.
    mutable std::size_t lastBlock_ = 0;
    // Room for the next reorder, empty rows only.
    std::vector<Row> spare_;
};

template <class Visit>
void ReportListModel::ForEachCell(int first, int last, Visit&& visit) const {
    const auto from = static_cast<std::size_t>(std::max(first, 0));
    const std::size_t count = rows_.size() + BlockRows();
    const std::size_t to = std::min(static_cast<std::size_t>(std::max(last + 1, 0)), count);
    for (std::size_t row = from; row < std::min(to, rows_.size()); ++row) {
        const Row& cells = rows_[row];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            visit(column, std::string_view(cells[column]));
        }
    }
    std::size_t blockStart = 0;
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        const std::size_t blockEnd = blockEnds_[block];
        const CellBlock& cells = blocks_[block];
        for (std::size_t row = std::max(from, blockStart); row < std::min(to, blockEnd); ++row) {
            for (std::size_t column = 0; column < cells.Columns(); ++column) {
                visit(column, cells.Cell(row - blockStart, column));
            }
        }
        blockStart = blockEnd;
    }
}

}  // namespace tolvar
