// Filling a report list with 10,000 rows of six texts, as a large "vs" answer does, shown on
// the screen and painted once. The baseline fills a tree view through Qt's standard item
// model, one item object per cell; the ratio shows what our own row model saves.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TimesReporter.h"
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

void BM_ReportListFill(benchmark::State& state) {
    const Answer& answer = TheAnswer();
    tolvar::ReportList list;
    for (int column = 0; column < kColumns; ++column) {
        list.InsertColumn(column, "Column " + std::to_string(column), tolvar::ColumnAlign::kLeft,
                          90);
    }
    list.resize(600, 500);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.DeleteAllRows();
        for (int row = 0; row < kRows; ++row) {
            const std::vector<std::string>& cells = answer.rows[static_cast<std::size_t>(row)];
            list.InsertRow(row, cells[0]);
            for (int column = 1; column < kColumns; ++column) {
                list.SetCell(row, column, cells[static_cast<std::size_t>(column)]);
            }
        }
        QApplication::processEvents();  // lay out and paint what the filling changed
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StandardItemModelFill(benchmark::State& state) {
    const Answer& answer = TheAnswer();
    QStandardItemModel model(0, kColumns);
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(600, 500);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        model.removeRows(0, model.rowCount());
        for (int row = 0; row < kRows; ++row) {
            const std::vector<std::string>& cells = answer.rows[static_cast<std::size_t>(row)];
            QList<QStandardItem*> items;
            for (const std::string& cell : cells) {
                items.push_back(new QStandardItem(QString::fromStdString(cell)));
            }
            model.insertRow(row, items);
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_ReportListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardItemModelFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Widgets need a display; without one the offscreen platform measures the same work.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times& times) {
        const double ours = tolvar::bench::TimeOf(times, "BM_ReportListFill");
        const double standard = tolvar::bench::TimeOf(times, "BM_StandardItemModelFill");
        if (ours > 0 && standard > 0) {
            std::printf("ReportList fill / standard item model fill of %d rows: %.2f\n", kRows,
                        ours / standard);
        }
    });
}
