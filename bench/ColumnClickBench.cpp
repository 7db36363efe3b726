// A click on a column heading of the real clients page holding 10,000 clients, until the list
// is painted in its new order: the click goes to the heading as a mouse click, the page sorts
// by that column's rule, and the page is painted. Beside it, in turns in the same run, a
// QTreeWidget of the same size with the same cells is sorted by sortItems and painted. Before
// each measurement both tables are filled again in the answer's order and painted, so every
// click sorts the same scrambled rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "SimAnswer.h"
#include "TimesReporter.h"
#include "TreeBaseline.h"
#include "WidgetBenchEnvironment.h"
#include "monitor/ParseVcAnswer.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/resources/ClientsPageIds.h"

namespace {

constexpr int kClients = 10000;

using tolvar::bench::Sample;
using tolvar::bench::Seconds;
using Rows = std::vector<std::vector<std::string>>;

const std::string& Answer() {
    static const std::string kAnswer =
        tolvar::bench::SimAnswer("clients=" + std::to_string(kClients) + "\n", "vc");
    return kAnswer;
}

void ClickHeading(tolvar::ReportList& list, int column) {
    QHeaderView* heading = list.header();
    const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                    heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void BM_ColumnClick(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    tolvar::ClientsPage page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(tolvar::clients_page::kIdList);
    page.OnServerOutput({Answer()});
    const Rows answerOrder = list.Model().Rows();
    const std::string heading =
        list.model()->headerData(column, Qt::Horizontal).toString().toStdString();
    state.SetLabel(heading);
    QTreeWidget tree;
    tolvar::bench::SetUpLike(tree, list);

    const auto pageRun = [&]() -> Sample {
        list.DeleteAllRows();
        page.OnServerOutput({Answer()});
        page.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            ClickHeading(list, column);
            page.repaint();
        });
        // A click that never reached the page would leave the answer's order.
        return list.Model().Rows() != answerOrder ? Sample{seconds} : Sample{};
    };
    const auto treeRun = [&]() -> Sample {
        tolvar::bench::ClearTree(tree);
        tree.addTopLevelItems(tolvar::bench::TreeItems(answerOrder));
        tree.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            tree.sortItems(column, Qt::AscendingOrder);
            tree.repaint();
        });
        return tree.topLevelItemCount() == static_cast<int>(answerOrder.size()) ? Sample{seconds}
                                                                                : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(
            state,
            tolvar::bench::Interleave("click on \"" + heading + "\" to the painted clients page, " +
                                          std::to_string(answerOrder.size()) + " rows",
                                      {{"page", pageRun}, {"QTreeWidget", treeRun}},
                                      {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(21)));
    }
    state.counters["rows"] = static_cast<double>(answerOrder.size());
}

// ID (an address), Name (text, case-blind) and Share (a count): one column of each rule that
// a click meets on this page.
BENCHMARK(BM_ColumnClick)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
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
