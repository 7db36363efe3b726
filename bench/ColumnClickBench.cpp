// A click on a column heading of the real clients page holding 10,000 and 100,000 clients, for
// every column, until the list is painted in its new order: the click goes to the heading as a
// mouse click, the page sorts by that column's rule, and the window runs its posted work and is
// painted. Beside it, in turns in the same run: the plain way of sorting a view, a table model
// over the same cells in a QTreeView of the same size, where the click reads the column's sort
// key of every row (the same keys, the number or the address read once a row, texts compared
// without case), orders the row indices with std::stable_sort, moves the rows and announces
// the new layout once, then paints; and a QTreeWidget with the same cells sorted by sortItems
// and painted. Before each measurement every table is filled again in the answer's order and
// painted, so every click sorts the same scrambled rows.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "SimAnswer.h"
#include "TimesReporter.h"
#include "TreeBaseline.h"
#include "WidgetBenchEnvironment.h"
#include "monitor/ColumnTables.h"
#include "monitor/CompareColumnTexts.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/resources/ClientsPageIds.h"

namespace {

using tolvar::bench::Sample;
using tolvar::bench::Seconds;
using Rows = std::vector<std::vector<std::string>>;

const std::string& Answer(int clients) {
    static const std::string kSmall = tolvar::bench::SimAnswer("clients=10000\n", "vc");
    static const std::string kLarge = tolvar::bench::SimAnswer("clients=100000\n", "vc");
    return clients == 10000 ? kSmall : kLarge;
}

void ClickHeading(tolvar::ReportList& list, int column) {
    QHeaderView* heading = list.header();
    const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                    heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

bool SortedBy(const Rows& rows, std::size_t column, tolvar::ColumnOrder order) {
    return std::is_sorted(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return tolvar::CompareColumnTexts(order, a[column], b[column]) < 0;
    });
}

// The table a Qt program would write for rows of texts, sorted the textbook way.
class PlainTable : public QAbstractTableModel {
  public:
    PlainTable(int columns, const Rows& rows) : columns_(columns), rows_(rows) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : columns_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return QVariant();
        }
        const std::string& text =
            rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    void Refill(const Rows& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

    void Sort(std::size_t column, tolvar::ColumnOrder order) {
        std::vector<std::size_t> indices(rows_.size());
        std::iota(indices.begin(), indices.end(), std::size_t{0});
        if (order == tolvar::ColumnOrder::Text) {
            std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
                return tolvar::CompareTextsNoCase(rows_[a][column], rows_[b][column]) < 0;
            });
        } else {
            std::vector<std::int64_t> keys;
            keys.reserve(rows_.size());
            for (const auto& row : rows_) {
                keys.push_back(order == tolvar::ColumnOrder::Address
                                   ? std::int64_t{tolvar::AddressSortKey(row[column])}
                                   : tolvar::NumberSortKey(order, row[column]));
            }
            std::stable_sort(indices.begin(), indices.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        }
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        Rows sorted;
        sorted.reserve(rows_.size());
        for (std::size_t index : indices) {
            sorted.push_back(std::move(rows_[index]));
        }
        rows_ = std::move(sorted);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    const Rows& AllRows() const { return rows_; }

  private:
    int columns_;
    Rows rows_;
};

void BM_ColumnClick(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    const tolvar::ColumnOrder order =
        tolvar::kClientColumns[static_cast<std::size_t>(column)].order;
    tolvar::ClientsPage page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(tolvar::clients_page::kIdList);
    page.OnServerOutput({Answer(clients)});
    QApplication::processEvents();
    const Rows answerOrder = list.Model().Rows();
    const bool answerSorted = SortedBy(answerOrder, static_cast<std::size_t>(column), order);
    const std::string heading =
        list.model()->headerData(column, Qt::Horizontal).toString().toStdString();
    state.SetLabel(heading);

    PlainTable plain(list.ColumnCount(), answerOrder);
    QTreeView view;
    view.setModel(&plain);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setFont(list.font());
    view.header()->setStretchLastSection(false);
    for (int c = 0; c < list.ColumnCount(); ++c) {
        view.header()->resizeSection(c, list.header()->sectionSize(c));
    }
    view.resize(list.size());
    view.show();
    QTreeWidget tree;
    tolvar::bench::SetUpLike(tree, list);

    const auto pageRun = [&]() -> Sample {
        list.DeleteAllRows();
        page.OnServerOutput({Answer(clients)});
        page.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            ClickHeading(list, column);
            tolvar::bench::SettleAndPaint(list);
        });
        // A click that never reached the page would leave the answer's order.
        const Rows& rows = list.Model().Rows();
        const bool sorted = SortedBy(rows, static_cast<std::size_t>(column), order) &&
                            (answerSorted || rows != answerOrder);
        return sorted && rows.size() == answerOrder.size() ? Sample{seconds} : Sample{};
    };
    const auto plainRun = [&]() -> Sample {
        plain.Refill(answerOrder);
        view.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            plain.Sort(static_cast<std::size_t>(column), order);
            tolvar::bench::SettleAndPaint(view);
        });
        return SortedBy(plain.AllRows(), static_cast<std::size_t>(column), order) ? Sample{seconds}
                                                                                  : Sample{};
    };
    const auto treeRun = [&]() -> Sample {
        tolvar::bench::ClearTree(tree);
        tree.addTopLevelItems(tolvar::bench::TreeItems(answerOrder));
        tree.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            tree.sortItems(column, Qt::AscendingOrder);
            tolvar::bench::SettleAndPaint(tree);
        });
        return tree.topLevelItemCount() == static_cast<int>(answerOrder.size()) ? Sample{seconds}
                                                                                : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(
                       "click on \"" + heading + "\" to the painted clients page, " +
                           std::to_string(answerOrder.size()) + " rows",
                       {{"page", pageRun}, {"plain sort", plainRun}, {"QTreeWidget", treeRun}},
                       {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(clients > 10000 ? 9 : 21)));
    }
    state.counters["rows"] = static_cast<double>(answerOrder.size());
}

// Every column of the page, each with its rule (Num trimmed, ID an address, Name, Low and Flags
// texts without case, the others counts), at both sizes.
BENCHMARK(BM_ColumnClick)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {10000, 100000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
