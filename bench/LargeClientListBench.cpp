// A "vc" answer of 100,000 clients, as the stand-in server writes it, from delivery to a painted
// table on the real clients page, beside a QTreeWidget filled with the same cells in the same
// run and painted the same way. The widget is what a Qt program would reach for first; the
// ratio shows what the page's own model (and its parsing, which the widget is spared) costs
// against it. 5,000 clients are measured too, for the common case.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "TimesReporter.h"
#include "console/ConsoleRedirector.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "views/ParseVcAnswer.h"

namespace {

constexpr int kIdList = 1015;

// Runs the stand-in in a scratch directory and keeps everything it writes.
class AnswerCollector : public tolvar::ConsoleRedirector {
  public:
    ~AnswerCollector() override { Close(); }
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    void OnChildStdOut(const std::string& piece) override {
        std::lock_guard lock(mutex_);
        text_ += piece;
    }

  private:
    std::mutex mutex_;
    std::string text_;
};

std::string SimAnswer(int clients) {
    char pattern[] = "/tmp/tolvar-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        return {};
    }
    const std::string ini = std::string(dir) + "/tolvar.ini";
    std::ofstream(ini) << "[sim]\nsilent=1\nclients=" << clients << "\n";
    char previous[4096];
    const bool haveCwd = getcwd(previous, sizeof previous) != nullptr;
    std::string answer;
    if (chdir(dir) == 0) {
        AnswerCollector sim;
        if (sim.Open(TOLVAR_BIN_DIR "/eserver-sim", false)) {
            // "quit" after the answer: the output ends once the whole answer is out.
            sim.Write("vc\nquit\n");
            while (sim.StdOutOpen()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            answer = sim.Text();
        }
    }
    if (haveCwd) {
        static_cast<void>(chdir(previous));
    }
    std::remove(ini.c_str());
    rmdir(dir);
    return answer;
}

const std::string& Answer(int clients) {
    static const std::string kSmall = SimAnswer(5000);
    static const std::string kLarge = SimAnswer(100000);
    return clients == 5000 ? kSmall : kLarge;
}

void BM_ClientsPage(benchmark::State& state) {
    const std::string& answer = Answer(static_cast<int>(state.range(0)));
    tolvar::ClientsPage page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(kIdList);
    for (auto _ : state) {
        list.DeleteAllRows();
        page.OnServerOutput(answer);
        page.repaint();
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.counters["rows"] = list.RowCount();
}

void BM_QTreeWidget(benchmark::State& state) {
    const std::vector<tolvar::ClientRow> rows =
        tolvar::ParseVcAnswer(Answer(static_cast<int>(state.range(0))));
    QTreeWidget tree;
    tree.setColumnCount(8);
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    tree.resize(600, 500);
    tree.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tree.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(rows.size()));
        for (const tolvar::ClientRow& row : rows) {
            QStringList cells;
            for (const std::string& cell : row.Cells()) {
                cells << QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
            }
            items << new QTreeWidgetItem(cells);
        }
        tree.addTopLevelItems(items);
        tree.repaint();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["rows"] = tree.topLevelItemCount();
}

BENCHMARK(BM_ClientsPage)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTreeWidget)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times& times) {
        for (const char* clients : {"5000", "100000"}) {
            const double page =
                tolvar::bench::TimeOf(times, std::string("BM_ClientsPage/") + clients);
            const double tree =
                tolvar::bench::TimeOf(times, std::string("BM_QTreeWidget/") + clients);
            if (page > 0 && tree > 0) {
                std::printf("vc, %s clients: page %.1f ms, QTreeWidget %.1f ms, ratio %.2f\n",
                            clients, page, tree, page / tree);
            }
        }
    });
}
