// A server list of 10 MB from the HTTP stand-in on 127.0.0.1 to the filled seed-server dialog
// (download dialog, list file replaced, dialog built and filled), beside reading the same list
// file alone with the list library, in turns in one run; both reported per MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
            for (std::size_t side = 0; side < comparison.sides.size(); ++side) {
                std::printf("%s: %.1f ms per MB\n", comparison.sides[side].c_str(),
                            comparison.Of(side, 0).median * 1000.0 / megabytes);
            }
        }
    });
}
