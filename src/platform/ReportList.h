#pragma once

#include <QTreeView>
#include <string>
#include <vector>

#include "platform/ReportListModel.h"

namespace tolvar {

// A list of rows of texts under column headings, for the monitoring pages and the seed-server
// list. It paints the rows of its own model and creates nothing per row, so it fills
// thousands of rows at once. A click on a heading reports the column and sorts nothing: the
// window decides what a click means.
//
// After a fill, a column whose cells or heading need more than its template width widens to
// show them whole, unless the operator has resized it in this run: their width then stands.
// A list that grows with its window may let its last column take the room that is left while
// it is shown in a viewport wider than its columns; the column gives it back as the viewport
// narrows, down to its own width.
class ReportList : public QTreeView {
    Q_OBJECT

  public:
    explicit ReportList(QWidget* parent = nullptr);

    // Inserts a column with its heading, alignment and width in pixels; returns its index.
    int InsertColumn(int index, const std::string& heading, ColumnAlign align, int width);
    int ColumnCount() const;

    int InsertRow(int index, const std::string& firstCell);
    // Appends the rows in one insertion (see ReportListModel::AppendRows).
    void AppendRows(std::vector<ReportListModel::Row>& rows);
    // The same for rows in one block (see ReportListModel::AppendCells).
    void AppendCells(CellBlock& cells);
    bool SetCell(int row, int column, const std::string& text);
    std::string Cell(int row, int column) const;
    int RowCount() const;
    void DeleteAllRows();

    // Selection: a single row at most or any number of rows; the selection covers whole rows,
    // and with full-row selection it is also shown across every column.
    void SetSingleSelection(bool single);
    void SetFullRowSelect(bool on);
    void SetLastColumnTakesRoom(bool on);
    bool FullRowSelect() const { return fullRowSelect_; }
    void SelectRow(int row, bool selected = true);
    void ClearSelection();
    int SelectedCount() const;
    // The first selected row after `after` (-1: from the first row), or -1.
    int NextSelectedRow(int after = -1) const;

    // Reorders the rows in place, ascending under the comparison, or into an order worked out
    // elsewhere; see ReportListModel.
    void SortRows(const ReportListModel::RowComparison& compare);
    bool ReorderRows(const std::vector<std::size_t>& order);

    // Widens the columns for the rows added or changed since the last fit (the others fit
    // already); a fill asks for it by itself once the window is back in its event loop, so a
    // fill of thousands of rows measures them once, and rows that come in batches are measured
    // batch by batch.
    void FitColumnsToContents();
    // The width a column was inserted with, or 0.
    int TemplateWidth(int column) const;
    bool ResizedByOperator(int column) const;

    ReportListModel& Model() { return model_; }
    const ReportListModel& Model() const { return model_; }

  signals:
    void ColumnClicked(int column);

  protected:
    void doItemsLayout() override;
    bool viewportEvent(QEvent* event) override;

  private:
    struct ColumnWidth {
        int templateWidth = 0;
        bool byOperator = false;
    };

    void ScheduleFit();
    void OnSectionResized(int column);
    // Rows `first` to `last` need measuring at the next fit; all of them when `first` is -1.
    void MarkForFit(int first, int last);
    // The width each column needs for the cells of rows `first` to `last` and its heading.
    std::vector<int> WidthsNeeded(int first, int last) const;
    void ResizeColumn(int column, int width);
    int LastColumn() const { return ColumnCount() - 1; }
    // A column's width without the room the last column takes in a wide viewport.
    int FittedWidth(int column) const;
    // Gives the last column the room left in a shown viewport, or its own width without it.
    void StretchLastColumn();
    void Unstretch();

    ReportListModel model_;
    std::vector<ColumnWidth> widths_;
    bool fullRowSelect_ = false;
    bool lastColumnTakesRoom_ = false;
    bool fitPending_ = false;
    // The rows the next fit measures: none while unfitLast_ < unfitFirst_.
    int unfitFirst_ = 0;
    int unfitLast_ = -1;
    bool resizingOwnColumn_ = false;
    // The pixels the last column has beyond its fitted width.
    int stretch_ = 0;
    // Set while the view lays out its items after a reorder of its rows and nothing else.
    bool layingOutReorder_ = false;
};

}  // namespace tolvar
