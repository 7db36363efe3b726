// A server list of 10 MB from the file to the painted seed-server dialog: the dialog run as the
// Select button runs it, the library's box of the file text answered as soon as it is painted,
// every row in, the columns fitted and the dialog painted with its rows. Beside it, in turns in
// one run, the library's parse alone (the read, the scan and every entry handed out) and a plain
// read() of the file's bytes.
//
// And a list of a million servers opened in the seed dialog, its box answered the same way: the
// longest stand-still of the window's event loop from the opening until every row is in and
// the columns are fitted, the time to the last row, and the growth of the resident memory at
// its peak and after the fill; beside the library's parse alone and a plain read.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "HttpSimChild.h"
#include "Interleaved.h"
#include "ListBoxAnswer.h"
#include "TimesReporter.h"
#include "Velidex/Velidex.h"
#include "WidgetBenchEnvironment.h"
#include "platform/RecordingPresenter.h"
#include "platform/ReportList.h"
#include "shell/SeedServerDialog.h"
#include "shell/resources/SeedServerDialogIds.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr std::size_t kListBytes = 10 * 1024 * 1024;
constexpr const char* kTenMegabytes = "10 MB server list, file to painted dialog";

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

double& ListMegabytes() {
    static double megabytes = 0;
    return megabytes;
}

// Writes the stand-in's list into `path`; its size in bytes, 0 when nothing came.
std::size_t FetchList(const tolvar::test::HttpSimChild& sim, const std::string& query,
                      const std::string& path) {
    const std::string body = sim.Fetch("/list?" + query).body;
    std::ofstream(path, std::ios::binary) << body;
    return body.size();
}

struct DialogOutcome {
    double seconds = 0;
    int rows = 0;
};

// The dialog run modally as the Select button runs it, from its construction until every row
// is in, the column fit that follows the last rows has run and the dialog has been painted with
// them; it is closed after the clock stops and `atEnd` has run.
DialogOutcome RunDialog(const std::string& list, const std::function<void()>& atEnd = {}) {
    DialogOutcome outcome;
    QElapsedTimer took;
    took.start();
    tolvar::SeedServerDialog dialog(nullptr, list);
    bool done = false;
    const auto finish = [&] {
        if (done || dialog.Filling()) {
            return;
        }
        done = true;
        // Posted after the fit that the last rows asked for, so it runs after it.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.repaint();
            outcome.seconds = static_cast<double>(took.nsecsElapsed()) / 1e9;
            outcome.rows = dialog.Report(tolvar::seed_server_dialog::kIdList)->RowCount();
            if (atEnd) {
                atEnd();
            }
            dialog.EndDialog(tolvar::kIdCancel);
        });
    };
    // The first turn of the dialog's own loop: the table exists, no row has come yet.
    QTimer::singleShot(0, &dialog, [&] {
        QObject::connect(&dialog.Report(tolvar::seed_server_dialog::kIdList)->Model(),
                         &QAbstractItemModel::rowsInserted, &dialog,
                         [&] { QTimer::singleShot(0, &dialog, finish); });
    });
    dialog.DoModal();
    return outcome;
}

Sample DialogRun(const std::string& list, int expected) {
    const tolvar::bench::ListBoxAnswer boxes;
    const DialogOutcome outcome = RunDialog(list);
    return outcome.rows == expected && boxes.Answered() == 1 ? Sample{outcome.seconds} : Sample{};
}

// The library alone: the read and the scan that the dialog's reader runs, and every entry
// handed out.
Sample ParseRun(const std::string& list, int& entries) {
    entries = 0;
    bool read = false;
    const double seconds = Seconds([&] {
        CVelidex velidex;
        std::string shown;
        std::string a, b, c, d;
        read = velidex.ReadVelidexFile(list.c_str(), shown);
        while (read && velidex.GetNextEntry(a, b, c, d)) {
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    });
    return read && entries > 0 ? Sample{seconds} : Sample{};
}

// The anchor: the file's bytes read plainly.
Sample PlainReadRun(const std::string& list) {
    std::string bytes;
    bool ok = false;
    const double seconds = Seconds([&] { ok = tolvar::bench::PlainRead(list, bytes); });
    benchmark::DoNotOptimize(bytes.data());
    return ok && !bytes.empty() ? Sample{seconds} : Sample{};
}

void BM_SeedListToDialog(benchmark::State& state) {
    char pattern[] = "/tmp/tolvar-bench-seed-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string dir = pattern;
    const std::string list = dir + "/Velidex.txt";
    {
        tolvar::test::HttpSimChild sim(TOLVAR_BIN_DIR "/http-sim");
        tolvar::RecordingPresenter boxes;
        if (!sim.Started()) {
            state.SkipWithError("the HTTP stand-in did not start");
        } else {
            ListMegabytes() =
                static_cast<double>(FetchList(sim, "bytes=" + std::to_string(kListBytes), list)) /
                kMegabyte;
            int entries = 0;
            ParseRun(list, entries);
            state.counters["rows"] = entries;
            for (auto _ : state) {
                tolvar::bench::Report(
                    state, tolvar::bench::Interleave(
                               kTenMegabytes,
                               {{"painted dialog", [&] { return DialogRun(list, entries); }},
                                {"library parse",
                                 [&] {
                                     int got = 0;
                                     return ParseRun(list, got);
                                 }},
                                {"plain read", [&] { return PlainReadRun(list); }}},
                               {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(7)));
            }
        }
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_SeedListToDialog)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kLargeListServers = 1000000;
constexpr double kMiB = 1024.0 * 1024.0;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when unreadable.
double StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::atof(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

// Hands the memory freed by earlier runs back to the system, so that a run's growth shows, and
// lets the peak of the resident memory count anew from here.
void ResetPeakMemory() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The longest time between two turns of the window's event loop, seen by a timer that wants to
// run every millisecond.
class LoopWatch {
  public:
    LoopWatch() {
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.setInterval(1);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { Tick(); });
        since_.start();
        ticks_.start();
    }
    double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

  private:
    void Tick() {
        longest_ = std::max(longest_, since_.nsecsElapsed());
        since_.restart();
    }

    QTimer ticks_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// The dialog on the million-server list: time to the painted dialog with every row, longest
// stall, peak and kept memory.
Sample OpenLargeList(const std::string& list) {
    ResetPeakMemory();
    const double before = StatusKilobytes("VmRSS");
    double kept = 0;
    DialogOutcome outcome;
    LoopWatch watch;
    {
        const tolvar::bench::ListBoxAnswer boxes;
        outcome = RunDialog(list, [&] { kept = StatusKilobytes("VmRSS"); });
        if (outcome.rows != kLargeListServers || boxes.Answered() != 1) {
            return {};
        }
    }
    const double peak = StatusKilobytes("VmHWM");
    return {outcome.seconds, watch.LongestMs() / 1e3, (peak - before) * 1024.0 / kMiB,
            (kept - before) * 1024.0 / kMiB};
}

// The library's parse alone, in one call: its time is its stall.
Sample ParseLargeList(const std::string& list) {
    ResetPeakMemory();
    const double before = StatusKilobytes("VmRSS");
    int entries = 0;
    Sample sample = ParseRun(list, entries);
    if (sample.empty() || entries != kLargeListServers) {
        return {};
    }
    const double peak = StatusKilobytes("VmHWM");
    return {sample[0], sample[0], (peak - before) * 1024.0 / kMiB, 0};
}

Sample PlainReadLargeList(const std::string& list) {
    ResetPeakMemory();
    const double before = StatusKilobytes("VmRSS");
    std::string bytes;
    bool ok = false;
    const double seconds = Seconds([&] { ok = tolvar::bench::PlainRead(list, bytes); });
    const double peak = StatusKilobytes("VmHWM");
    if (!ok || bytes.empty()) {
        return {};
    }
    return {seconds, seconds, (peak - before) * 1024.0 / kMiB, 0};
}

void BM_MillionServerListOpens(benchmark::State& state) {
    char pattern[] = "/tmp/tolvar-bench-seed-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string dir = pattern;
    const std::string list = dir + "/Velidex.txt";
    {
        tolvar::test::HttpSimChild sim(TOLVAR_BIN_DIR "/http-sim");
        tolvar::RecordingPresenter boxes;
        if (!sim.Started()) {
            state.SkipWithError("the HTTP stand-in did not start");
        } else {
            const std::size_t bytes =
                FetchList(sim, "servers=" + std::to_string(kLargeListServers), list);
            std::printf("list of %d servers: %.1f MB\n", kLargeListServers,
                        static_cast<double>(bytes) / kMegabyte);
            const tolvar::bench::Metric stall{"longest stall", "ms", 1e3};
            const tolvar::bench::Metric peak{"peak memory", "MB", 1};
            const tolvar::bench::Metric kept{"kept memory", "MB", 1};
            for (auto _ : state) {
                tolvar::bench::Report(
                    state,
                    tolvar::bench::Interleave(
                        "1,000,000-server list, file to painted dialog",
                        {{"painted dialog", [&] { return OpenLargeList(list); }},
                         {"library parse", [&] { return ParseLargeList(list); }},
                         {"plain read", [&] { return PlainReadLargeList(list); }}},
                        {tolvar::bench::kTimeMs, stall, peak, kept}, tolvar::bench::Rounds(3)));
            }
        }
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MillionServerListOpens)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        const double megabytes = ListMegabytes();
        for (const tolvar::bench::Comparison& comparison : tolvar::bench::Reported()) {
            if (megabytes <= 0 || comparison.title != kTenMegabytes) {
                continue;
            }
            for (std::size_t side = 0; side < comparison.sides.size(); ++side) {
                std::printf("%s: %.2f ms per MB\n", comparison.sides[side].c_str(),
                            comparison.Of(side, 0).median * 1000.0 / megabytes);
            }
        }
    });
}
