#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "monitor/ColumnAlign.h"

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
    // Sets one cell; false when the row or the column does not exist.
    bool SetCell(int row, int column, const std::string& text);
    // The text of a cell, empty for a cell that does not exist.
    const std::string& Cell(int row, int column) const;
    const Row& RowAt(int row) const;
    void DeleteAllRows();
    const std::vector<Row>& Rows() const { return rows_; }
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

    std::vector<Column> columns_;
    std::vector<Row> rows_;
};

}  // namespace tolvar
