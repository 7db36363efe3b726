// A server list of 10 MB from the HTTP stand-in on 127.0.0.1 to the filled seed-server dialog
// (download dialog, list file replaced, dialog built and filled), beside reading the same list
// file alone with the list library, in turns in one run; both reported per MB.
//
// And a list of a million servers opened in the seed dialog with the library's own box: the
// longest stand-still of the window's event loop from the opening until every row is in and
// the columns are fitted, the time to the last row, and the growth of the resident memory at
// its peak and after the fill; beside the same list read by the library alone.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HttpSimChild.h"
#include "Interleaved.h"
#include "TimesReporter.h"
#include "Velidex/Velidex.h"
#include "WidgetBenchEnvironment.h"
#include "platform/HttpDownloadDialog.h"
#include "platform/RecordingPresenter.h"
#include "platform/ReportList.h"
#include "shell/SeedServerDialog.h"
#include "shell/resources/SeedServerDialogIds.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr std::size_t kListBytes = 10 * 1024 * 1024;

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

double& ListMegabytes() {
    static double megabytes = 0;
    return megabytes;
}

// From the click's first step to the filled table: the download, then the dialog.
Sample DownloadAndFill(const std::string& url, const std::string& list) {
    std::filesystem::remove(list);
    int rows = 0;
    int result = 0;
    const double seconds = Seconds([&] {
        tolvar::HttpDownloadDialog download;
        download.SetUrl(url);
        download.SetFileToDownloadInto(list);
        result = download.DoModal();
        tolvar::SeedServerDialog dialog(nullptr, list);
        dialog.Create();
        // The rows come in on later turns of the event loop.
        while (dialog.Filling()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        rows = dialog.Report(tolvar::seed_server_dialog::kIdList)->RowCount();
    });
    return result == tolvar::kIdOk && rows > 0 ? Sample{seconds} : Sample{};
}

// The baseline: the list file read and handed out by the library alone.
Sample ReadOnly(const std::string& list) {
    std::size_t entries = 0;
    const double seconds = Seconds([&] {
        CVelidex velidex;
        std::string a, b, c, d;
        if (velidex.OpenVelidexFile(list.c_str())) {
            while (velidex.GetNextEntry(a, b, c, d)) {
                ++entries;
            }
        }
        benchmark::DoNotOptimize(entries);
    });
    return entries > 0 ? Sample{seconds} : Sample{};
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
        CVelidex::SetMessagePresenter([](const std::string&) {});
        const std::string url = sim.Url("/list?bytes=" + std::to_string(kListBytes));
        if (!sim.Started()) {
            state.SkipWithError("the HTTP stand-in did not start");
        } else {
            ListMegabytes() =
                static_cast<double>(
                    sim.Fetch("/list?bytes=" + std::to_string(kListBytes)).body.size()) /
                kMegabyte;
            for (auto _ : state) {
                tolvar::bench::Report(
                    state,
                    tolvar::bench::Interleave(
                        "10 MB server list",
                        {{"download and filled dialog", [&] { return DownloadAndFill(url, list); }},
                         {"list file read", [&] { return ReadOnly(list); }}},
                        {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(5)));
            }
        }
        CVelidex::SetMessagePresenter(nullptr);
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

// Closes the library's box of the list text as soon as it is up.
class BoxCloser {
  public:
    BoxCloser() {
        look_.setInterval(5);
        QObject::connect(&look_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box != nullptr && box->accessibleName() == QStringLiteral("Server list file")) {
                box->accept();
            }
        });
        look_.start();
    }

  private:
    QTimer look_;
};

// Opens the dialog from the running event loop, waits for every row, then lets the loop run a
// little longer for the column fit and the paint. Time, longest stall, peak and kept memory.
Sample OpenLargeList(const std::string& list) {
    ResetPeakMemory();
    const double before = StatusKilobytes("VmRSS");
    BoxCloser closer;
    LoopWatch watch;
    QElapsedTimer took;
    took.start();
    double toLastRow = 0;
    double kept = 0;
    double stall = 0;
    {
        tolvar::SeedServerDialog dialog(nullptr, list);
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.Create();
            dialog.show();
        });
        const tolvar::ReportList* rows = nullptr;
        while (took.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (rows == nullptr && dialog.IsCreated()) {
                rows = dialog.Report(tolvar::seed_server_dialog::kIdList);
            }
            if (rows != nullptr && rows->RowCount() == kLargeListServers) {
                break;
            }
        }
        toLastRow = static_cast<double>(took.elapsed()) / 1e3;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        kept = StatusKilobytes("VmRSS");
        stall = watch.LongestMs();
        if (rows == nullptr || rows->RowCount() != kLargeListServers) {
            return {};
        }
    }
    const double peak = StatusKilobytes("VmHWM");
    return {toLastRow, stall / 1e3, (peak - before) * 1024.0 / kMiB,
            (kept - before) * 1024.0 / kMiB};
}

// The baseline: the library reads the list and hands out its entries, in one call.
Sample ReadLargeList(const std::string& list) {
    ResetPeakMemory();
    const double before = StatusKilobytes("VmRSS");
    CVelidex::SetMessagePresenter([](const std::string&) {});
    Sample sample = ReadOnly(list);
    CVelidex::SetMessagePresenter(nullptr);
    if (sample.empty()) {
        return {};
    }
    const double peak = StatusKilobytes("VmHWM");
    return {sample[0], sample[0], (peak - before) * 1024.0 / kMiB, 0};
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
            {
                const std::string body =
                    sim.Fetch("/list?servers=" + std::to_string(kLargeListServers)).body;
                std::ofstream(list, std::ios::binary) << body;
                std::printf("list of %d servers: %.1f MB\n", kLargeListServers,
                            static_cast<double>(body.size()) / kMegabyte);
            }
            const tolvar::bench::Metric stall{"longest stall", "ms", 1e3};
            const tolvar::bench::Metric peak{"peak memory", "MB", 1};
            const tolvar::bench::Metric kept{"kept memory", "MB", 1};
            for (auto _ : state) {
                tolvar::bench::Report(
                    state,
                    tolvar::bench::Interleave(
                        "1,000,000-server list",
                        {{"seed dialog with the library's box",
                          [&] { return OpenLargeList(list); }},
                         {"list file read", [&] { return ReadLargeList(list); }}},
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
            if (megabytes <= 0) {
                continue;
            }
            if (comparison.title != "10 MB server list") {
                continue;
            }
            for (std::size_t side = 0; side < comparison.sides.size(); ++side) {
                std::printf("%s: %.1f ms per MB\n", comparison.sides[side].c_str(),
                            comparison.Of(side, 0).median * 1000.0 / megabytes);
            }
        }
    });
}
