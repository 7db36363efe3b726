// Filling a report list with 10,000 rows of six texts in one insertion, as a large "vs" answer
// does, shown on the screen, its columns widened for the cells and painted; the clock stops
// once the widths are final. The baselines, in turns in the same run, fill a tree view through
// Qt's standard item model the quick way (the rows built into a model no view watches, the model
// then set on the view), one item object per cell, painted with the widths as they are, and the
// same with every column fitted by resizeColumnToContents (about a thousand rows measured).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "TreeBaseline.h"
#include "WidgetBenchEnvironment.h"
#include "platform/ReportList.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 6;

struct Answer {
    std::vector<std::vector<std::string>> rows;

    Answer() {
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            rows.push_back({std::to_string(i), "Server number " + std::to_string(i),
                            "192.0.2." + std::to_string(i % 256), "4661",
                            std::to_string(i * 7 % 5000), std::to_string(i * 13 % 90000)});
        }
    }
};

const Answer& TheAnswer() {
    static const Answer answer;
    return answer;
}

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

// The Qt way at its quickest: the items built and appended to a model that no view watches yet,
// the model then given to the view.
std::unique_ptr<QStandardItemModel> StandardModel(const Answer& answer) {
    auto model = std::make_unique<QStandardItemModel>(0, kColumns);
    for (const std::vector<std::string>& cells : answer.rows) {
        QList<QStandardItem*> items;
        items.reserve(kColumns);
        for (const std::string& cell : cells) {
            items.push_back(new QStandardItem(
                QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()))));
        }
        model->appendRow(items);
    }
    return model;
}

void BM_ReportListFill(benchmark::State& state) {
    const Answer& answer = TheAnswer();
    tolvar::ReportList list;
    for (int column = 0; column < kColumns; ++column) {
        list.InsertColumn(column, "Column " + std::to_string(column), tolvar::ColumnAlign::kLeft,
                          90);
    }
    list.resize(600, 500);
    list.show();
    std::unique_ptr<QStandardItemModel> model;
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(600, 500);
    view.show();
    QApplication::processEvents();

    // Emptying is outside the measurement on all sides.
    const auto ours = [&]() -> Sample {
        list.DeleteAllRows();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            std::vector<tolvar::ReportListModel::Row> rows = answer.rows;
            list.AppendRows(rows);
            tolvar::bench::SettleAndPaint(list);
        });
        const bool final = tolvar::bench::WidthsStay(*list.header());
        return list.RowCount() == kRows && final ? Sample{seconds} : Sample{};
    };
    const auto standard = [&](bool fit) -> Sample {
        view.setModel(nullptr);
        model.reset();
        for (int column = 0; column < kColumns; ++column) {
            view.header()->resizeSection(column, 90);
        }
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            model = StandardModel(answer);
            view.setModel(model.get());
            if (fit) {
                for (int column = 0; column < kColumns; ++column) {
                    view.resizeColumnToContents(column);
                }
            }
            tolvar::bench::SettleAndPaint(view);
        });
        return model->rowCount() == kRows ? Sample{seconds} : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(state,
                              tolvar::bench::Interleave(
                                  "fill of 10000 rows of six texts, columns widened, painted",
                                  {{"ReportList", ours},
                                   {"QStandardItemModel", [&] { return standard(false); }},
                                   {"QStandardItemModel fitted", [&] { return standard(true); }}},
                                  {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(15)));
    }
}

BENCHMARK(BM_ReportListFill)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
