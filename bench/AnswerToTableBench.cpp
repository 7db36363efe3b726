// From an answer to a painted table: the stand-in server's "vc" answer of 5,000 and 100,000
// clients handed to the real clients page, and its "vs" answer of 2,000 servers handed to the
// real known-servers page; each page parses the answer, fills its list and is painted. Beside
// it, in turns in the same run, a QTreeWidget of the same size gets the same answer read by the
// same parser, one item per row with the same cells, and is painted the same way. Emptying the
// tables happens before each measurement, as a refresh empties the list before it asks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "SimAnswer.h"
#include "TimesReporter.h"
#include "TreeBaseline.h"
#include "WidgetBenchEnvironment.h"
#include "monitor/ColumnTables.h"
#include "monitor/ParseVcAnswer.h"
#include "monitor/ParseVsAnswer.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/KnownServersPage.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/KnownServersPageIds.h"

namespace {

using tolvar::bench::Sample;
using tolvar::bench::Seconds;
using Rows = std::vector<std::vector<std::string>>;

Rows ClientCells(const std::string& answer) {
    Rows rows;
    for (const tolvar::ClientRow& client : tolvar::ParseVcAnswer(answer)) {
        rows.push_back(tolvar::CellsOf(client, tolvar::kClientColumns));
    }
    return rows;
}

Rows ServerCells(const std::string& answer) {
    Rows rows;
    for (const tolvar::KnownServerRow& server :
         tolvar::ParseVsAnswer(answer, false, tolvar::ServerTotals{}).rows) {
        rows.push_back(tolvar::CellsOf(server, tolvar::kKnownServerColumns));
    }
    return rows;
}

// One page against the tree, `rounds` rounds unless the environment asks for another count.
template <class Page>
void PageAgainstTree(benchmark::State& state, const std::string& title, int listId,
                     const std::string& answer, Rows (*cells)(const std::string&), int rounds) {
    Page page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(listId);
    QTreeWidget tree;
    tolvar::bench::SetUpLike(tree, list);
    const auto expected = static_cast<int>(cells(answer).size());
    const tolvar::ServerAnswer delivered{answer};

    const auto pageRun = [&]() -> Sample {
        list.DeleteAllRows();
        page.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            page.OnServerOutput(delivered);
            page.repaint();
        });
        return list.RowCount() == expected && expected > 0 ? Sample{seconds} : Sample{};
    };
    const auto treeRun = [&]() -> Sample {
        tolvar::bench::ClearTree(tree);
        const double seconds = Seconds([&] {
            tree.addTopLevelItems(tolvar::bench::TreeItems(cells(answer)));
            tree.repaint();
        });
        return tree.topLevelItemCount() == expected ? Sample{seconds} : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(state, tolvar::bench::Interleave(
                                         title, {{"page", pageRun}, {"QTreeWidget", treeRun}},
                                         {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(rounds)));
    }
    state.counters["rows"] = expected;
}

const std::string& ClientsAnswer(int clients) {
    static const std::string kSmall = tolvar::bench::SimAnswer("clients=5000\n", "vc");
    static const std::string kLarge = tolvar::bench::SimAnswer("clients=100000\n", "vc");
    return clients == 5000 ? kSmall : kLarge;
}

void BM_ClientsPage(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    PageAgainstTree<tolvar::ClientsPage>(
        state, "vc answer of " + std::to_string(clients) + " clients to the painted clients page",
        tolvar::clients_page::kIdList, ClientsAnswer(clients), ClientCells,
        clients > 10000 ? 9 : 21);
}

void BM_KnownServersPage(benchmark::State& state) {
    static const std::string kAnswer = tolvar::bench::SimAnswer("servers=2000\n", "vs");
    PageAgainstTree<tolvar::KnownServersPage>(
        state, "vs answer of 2000 servers to the painted known-servers page",
        tolvar::known_servers_page::kIdList, kAnswer, ServerCells, 21);
}

BENCHMARK(BM_ClientsPage)
    ->Arg(5000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnownServersPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
