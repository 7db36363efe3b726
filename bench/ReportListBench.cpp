// Filling a report list with 10,000 rows of six texts, as a large "vs" answer does, shown on
// the screen and painted once. The baseline, in turns in the same run, fills a tree view through
// Qt's standard item model, one item object per cell; the ratio shows what our own row model
// saves.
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

void BM_ReportListFill(benchmark::State& state) {
    const Answer& answer = TheAnswer();
    tolvar::ReportList list;
    for (int column = 0; column < kColumns; ++column) {
        list.InsertColumn(column, "Column " + std::to_string(column), tolvar::ColumnAlign::kLeft,
                          90);
    }
    list.resize(600, 500);
    list.show();
    QStandardItemModel model(0, kColumns);
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(600, 500);
    view.show();
    QApplication::processEvents();

    // Emptying is outside the measurement on both sides.
    const auto ours = [&]() -> Sample {
        list.DeleteAllRows();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            for (int row = 0; row < kRows; ++row) {
                const std::vector<std::string>& cells = answer.rows[static_cast<std::size_t>(row)];
                list.InsertRow(row, cells[0]);
                for (int column = 1; column < kColumns; ++column) {
                    list.SetCell(row, column, cells[static_cast<std::size_t>(column)]);
                }
            }
            list.repaint();
        });
        return list.RowCount() == kRows ? Sample{seconds} : Sample{};
    };
    const auto standard = [&]() -> Sample {
        model.removeRows(0, model.rowCount());
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            for (int row = 0; row < kRows; ++row) {
                const std::vector<std::string>& cells = answer.rows[static_cast<std::size_t>(row)];
                QList<QStandardItem*> items;
                for (const std::string& cell : cells) {
                    items.push_back(new QStandardItem(QString::fromStdString(cell)));
                }
                model.insertRow(row, items);
            }
            view.repaint();
        });
        return model.rowCount() == kRows ? Sample{seconds} : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(state, tolvar::bench::Interleave(
                                         "fill of 10000 rows of six texts, painted",
                                         {{"ReportList", ours}, {"QStandardItemModel", standard}},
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
