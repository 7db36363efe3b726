// From delivery to a filled table: a "vc" answer of 5,000 clients and a "vs" answer of 2,000
// servers handed to the real pages, which parse them and fill their lists, and the lists painted
// once. The baseline cuts the same texts into lines; the ratio shows what parsing and filling
// add to merely reading the answer. A frame is 16 ms: the page must stay far below it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "TimesReporter.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/KnownServersPage.h"
#include "views/AnswerLines.h"

namespace {

constexpr int kClients = 5000;
constexpr int kServers = 2000;
constexpr int kIdList = 1015;

// Appends the pieces one by one: GCC 12 warns falsely about chains of + on fresh strings.
template <class... Pieces>
void Append(std::string& text, const Pieces&... pieces) {
    (text.append(pieces), ...);
}

std::string ClientsAnswer() {
    std::string answer =
        "num     id                port  ver  kind     zlib share time     reqs offr in      out"
        "      list srch udp    flags | name\n";
    for (int i = 1; i <= kClients; ++i) {
        Append(answer, "[", std::to_string(i), "] 192.0.", std::to_string(i / 250 % 256), ".",
               std::to_string(i % 250), i % 5 == 0 ? "*" : "",
               "  4662 v:", std::to_string(60 + i % 30),
               " eMule z:1 f:", std::to_string(i * 7 % 600),
               " t:4000s r:10 a:2 i:100k o:200k l:3 s:", std::to_string(i % 140),
               " u:4672 F:ez | Client ", std::to_string(i), "\n");
    }
    Append(answer, std::to_string(kClients), " clients listed\n");
    return answer;
}

std::string ServersAnswer() {
    std::string answer;
    Append(answer, "[server list] ", std::to_string(kServers), " known\n");
    for (int i = 1; i <= kServers; ++i) {
        Append(answer, "[", std::to_string(i), "] 198.51.", std::to_string(i / 250 % 256), ".",
               std::to_string(i % 250), ":4661 ", std::to_string(i * 13 % 3000), " ",
               std::to_string(i * 97 % 200000), " ping:50ms fails:0 up Server ", std::to_string(i),
               " Exchange\n");
    }
    Append(answer, "total users 7645 files 666381 on 2000 working servers\n");
    return answer;
}

const std::string& Answer(bool clients) {
    static const std::string kClientsText = ClientsAnswer();
    static const std::string kServersText = ServersAnswer();
    return clients ? kClientsText : kServersText;
}

template <class Page>
void FillPage(benchmark::State& state, bool clients) {
    const std::string& answer = Answer(clients);
    Page page{tolvar::PageContext{}};
    page.Create();
    page.ShowPage();
    QApplication::processEvents();
    tolvar::ReportList& list = *page.Report(kIdList);
    for (auto _ : state) {
        list.DeleteAllRows();
        page.OnServerOutput(answer);
        QApplication::processEvents();  // lay out and paint what the answer changed
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.counters["rows"] = list.RowCount();
}

void SplitLines(benchmark::State& state, bool clients) {
    const std::string& answer = Answer(clients);
    for (auto _ : state) {
        tolvar::AnswerLines lines(answer);
        std::string_view line;
        std::size_t count = 0;
        while (lines.Next(line)) {
            count += line.size() > 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
    }
}

void BM_ClientsPageFill(benchmark::State& state) {
    FillPage<tolvar::ClientsPage>(state, true);
}
void BM_SplitClientsLines(benchmark::State& state) {
    SplitLines(state, true);
}
void BM_KnownServersPageFill(benchmark::State& state) {
    FillPage<tolvar::KnownServersPage>(state, false);
}
void BM_SplitServersLines(benchmark::State& state) {
    SplitLines(state, false);
}

BENCHMARK(BM_ClientsPageFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitClientsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnownServersPageFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitServersLines)->Unit(benchmark::kMillisecond);

// Prints, after the table, each fill against its baseline and against a frame.

}  // namespace

int main(int argc, char** argv) {
    // Widgets need a display; without one the offscreen platform measures the same work.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times& times) {
        // In milliseconds, the unit of every run here.
        const auto print = [&](const char* what, const char* fill, const char* split) {
            const double filled = tolvar::bench::TimeOf(times, fill);
            const double baseline = tolvar::bench::TimeOf(times, split);
            if (filled > 0 && baseline > 0) {
                std::printf(
                    "%s: delivery to filled table %.2f ms (%.0f%% of a 16 ms frame), "
                    "%.1f times cutting the text into lines\n",
                    what, filled, 100.0 * filled / 16.0, filled / baseline);
            }
        };
        print("vc, 5,000 clients", "BM_ClientsPageFill", "BM_SplitClientsLines");
        print("vs, 2,000 servers", "BM_KnownServersPageFill", "BM_SplitServersLines");
    });
}
