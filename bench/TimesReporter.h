#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Interleaved.h"

namespace tolvar::bench {

// Benchmark times by name (adjusted real time, in each benchmark's own unit).
using Times = std::map<std::string, double>;

// The console table as usual, then the interleaved comparisons, then a summary that sets each
// measurement beside its baseline from the same run.
class TimesReporter : public benchmark::ConsoleReporter {
  public:
    using Summary = std::function<void(const Times&)>;

    explicit TimesReporter(Summary summary) : summary_(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintComparisons();
        if (summary_) {
            summary_(times_);
        }
    }

  private:
    Summary summary_;
    Times times_;
};

// The time of `name`, 0 when it did not run (a filter left it out).
inline double TimeOf(const Times& times, const std::string& name) {
    auto hit = times.find(name);
    return hit == times.end() ? 0 : hit->second;
}

// Runs the benchmarks the command line selects and prints the summary after them.
inline int RunBenchmarks(int argc, char** argv, TimesReporter::Summary summary = {}) {
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter(std::move(summary));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace tolvar::bench
