// From an answer to a painted table: the stand-in server's "vc" answer of 5,000 and 100,000
// clients handed to the real clients page, and its "vs" answer of 2,000 servers handed to the
// real known-servers page; each page parses the answer, fills its list, widens its columns for
// the cells (from the event loop, as the window does) and is painted; the clock stops once the
// widths are final. Beside it, in turns in the same run: the parse of the same answer alone,
// which no table can avoid; a QTreeWidget of the same size that gets the same answer read by
// the same parser, one item per row with the same cells, painted the same way with its widths
// as they are; and the same tree with every column fitted by resizeColumnToContents (which
// measures about a thousand rows near the visible ones). Emptying the tables happens before
// each measurement, as a refresh empties the list before it asks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <string>
#include <variant>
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

// The rows a parse gives, kept past the measurement as the page keeps them, so that freeing them
// is outside it on both sides.
using Parsed = std::variant<std::vector<tolvar::ClientRow>, std::vector<tolvar::KnownServerRow>>;

std::size_t ParseClients(const std::string& answer, Parsed& parsed) {
    return std::get<0>(parsed = tolvar::ParseVcAnswer(answer)).size();
}

std::size_t ParseServers(const std::string& answer, Parsed& parsed) {
    return std::get<1>(parsed = tolvar::ParseVsAnswer(answer, false, tolvar::ServerTotals{}).rows)
        .size();
}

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
                     const std::string& answer, std::size_t (*parse)(const std::string&, Parsed&),
                     Rows (*cells)(const std::string&), int rounds) {
    Page page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(listId);
    QTreeWidget tree;
    tolvar::bench::SetUpLike(tree, list);
    QTreeWidget fittedTree;
    tolvar::bench::SetUpLike(fittedTree, list);
    const std::vector<int> templateWidths = tolvar::bench::SectionSizes(*fittedTree.header());
    const auto expected = static_cast<int>(cells(answer).size());
    const tolvar::ServerAnswer delivered{answer};

    const auto pageRun = [&]() -> Sample {
        list.DeleteAllRows();
        page.repaint();
        QApplication::processEvents();
        const double seconds = Seconds([&] {
            page.OnServerOutput(delivered);
            tolvar::bench::SettleAndPaint(list);
        });
        const bool final = tolvar::bench::WidthsStay(*list.header());
        return list.RowCount() == expected && expected > 0 && final ? Sample{seconds} : Sample{};
    };
    const auto parseRun = [&]() -> Sample {
        Parsed parsed;
        std::size_t count = 0;
        const double seconds = Seconds([&] { count = parse(answer, parsed); });
        return static_cast<int>(count) == expected ? Sample{seconds} : Sample{};
    };
    const auto treeRun = [&]() -> Sample {
        tolvar::bench::ClearTree(tree);
        const double seconds = Seconds([&] {
            tree.addTopLevelItems(tolvar::bench::TreeItems(cells(answer)));
            tolvar::bench::SettleAndPaint(tree);
        });
        return tree.topLevelItemCount() == expected ? Sample{seconds} : Sample{};
    };
    const auto fittedTreeRun = [&]() -> Sample {
        tolvar::bench::ClearTree(fittedTree);
        tolvar::bench::ResizeSections(fittedTree, templateWidths);
        const double seconds = Seconds([&] {
            fittedTree.addTopLevelItems(tolvar::bench::TreeItems(cells(answer)));
            for (int column = 0; column < fittedTree.columnCount(); ++column) {
                fittedTree.resizeColumnToContents(column);
            }
            tolvar::bench::SettleAndPaint(fittedTree);
        });
        return fittedTree.topLevelItemCount() == expected ? Sample{seconds} : Sample{};
    };
    for (auto _ : state) {
        tolvar::bench::Report(state, tolvar::bench::Interleave(
                                         title,
                                         {{"page", pageRun},
                                          {"parse alone", parseRun},
                                          {"QTreeWidget", treeRun},
                                          {"QTreeWidget fitted", fittedTreeRun}},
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
        tolvar::clients_page::kIdList, ClientsAnswer(clients), ParseClients, ClientCells,
        clients > 10000 ? 9 : 21);
}

void BM_KnownServersPage(benchmark::State& state) {
    static const std::string kAnswer = tolvar::bench::SimAnswer("servers=2000\n", "vs");
    PageAgainstTree<tolvar::KnownServersPage>(
        state, "vs answer of 2000 servers to the painted known-servers page",
        tolvar::known_servers_page::kIdList, kAnswer, ParseServers, ServerCells, 21);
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
