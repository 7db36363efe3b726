#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolvar::bench {

// A comparison runs the measured work and its baselines in turns, in one process, over several
// rounds, and reports the median with the smallest and largest value. A machine that is busy
// for a moment then slows one round of every side instead of one side's whole run, and the
// ratio of each round sets two runs side by side that met the same machine.

// What one run of one side measured, in the order of the comparison's metrics; the first is
// always the time in seconds. Empty when the run failed, which ends the comparison.
using Sample = std::vector<double>;

struct Side {
    std::string name;
    std::function<Sample()> run;
};

struct Metric {
    std::string name;
    std::string unit;
    // Printed value = sample value * scale.
    double scale = 1;
};

inline const Metric kTimeMs{"time", "ms", 1e3};

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    const double median =
        values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
    return {median, values.front(), values.back()};
}

// The seconds that `work` took.
template <class Work>
double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Comparison {
    std::string title;
    std::vector<std::string> sides;
    std::vector<Metric> metrics;
    int rounds = 0;
    // samples[side][metric] holds one value per round.
    std::vector<std::vector<std::vector<double>>> samples;
    // Empty when every run succeeded.
    std::string error;

    Spread Of(std::size_t side, std::size_t metric) const {
        return SpreadOf(samples[side][metric]);
    }
    // The ratio of side `a` over side `b` in each round.
    Spread Ratio(std::size_t a, std::size_t b, std::size_t metric) const {
        std::vector<double> ratios;
        const std::vector<double>& over = samples[a][metric];
        const std::vector<double>& under = samples[b][metric];
        for (std::size_t round = 0; round < over.size() && round < under.size(); ++round) {
            if (under[round] > 0) {
                ratios.push_back(over[round] / under[round]);
            }
        }
        return SpreadOf(std::move(ratios));
    }
};

// `fallback`, or the count that TOLVAR_BENCH_ROUNDS gives for a quicker or a steadier run.
inline int Rounds(int fallback) {
    const char* text = std::getenv("TOLVAR_BENCH_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : fallback;
}

// Runs every side once to warm up (files in the page cache, lazily built data, the allocator's
// pools), then `rounds` rounds of each side once, the order reversed every other round so that
// no side always runs right after the same one.
inline Comparison Interleave(std::string title, std::vector<Side> sides,
                             std::vector<Metric> metrics, int rounds) {
    Comparison result;
    result.title = std::move(title);
    result.metrics = std::move(metrics);
    result.rounds = rounds;
    for (const Side& side : sides) {
        result.sides.push_back(side.name);
    }
    result.samples.assign(sides.size(), std::vector<std::vector<double>>(result.metrics.size()));
    const auto runOnce = [&](std::size_t side, bool keep) {
        const Sample sample = sides[side].run();
        if (sample.size() != result.metrics.size()) {
            result.error = sides[side].name + " failed";
            return false;
        }
        for (std::size_t metric = 0; keep && metric < sample.size(); ++metric) {
            result.samples[side][metric].push_back(sample[metric]);
        }
        return true;
    };
    for (std::size_t side = 0; side < sides.size(); ++side) {
        if (!runOnce(side, false)) {
            return result;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t step = 0; step < sides.size(); ++step) {
            const std::size_t side = round % 2 == 0 ? step : sides.size() - 1 - step;
            if (!runOnce(side, true)) {
                return result;
            }
        }
    }
    return result;
}

// Every comparison reported so far, for the summary after the table.
inline std::vector<Comparison>& Reported() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

// Hands the comparison to Google Benchmark (the first side's median time as the iteration time,
// its ratio over the second side as counters) and keeps it for the summary. For a benchmark
// registered with Iterations(1) and UseManualTime(), called inside its loop.
inline void Report(benchmark::State& state, const Comparison& comparison) {
    if (!comparison.error.empty()) {
        state.SkipWithError(comparison.error.c_str());
        return;
    }
    state.SetIterationTime(comparison.Of(0, 0).median);
    if (comparison.sides.size() >= 2) {
        const Spread ratio = comparison.Ratio(0, 1, 0);
        state.counters["ratio"] = ratio.median;
        state.counters["ratio_min"] = ratio.min;
        state.counters["ratio_max"] = ratio.max;
    }
    Reported().push_back(comparison);
}

// Three significant digits or so, whatever the size.
inline int Decimals(double value) {
    return value < 1 ? 3 : value < 10 ? 2 : value < 100 ? 1 : 0;
}

inline void PrintSpread(const Metric& metric, const Spread& spread, const char* unit) {
    std::printf("  %s %.*f %s [%.*f .. %.*f]", metric.name.c_str(), Decimals(spread.median),
                spread.median, unit, Decimals(spread.min), spread.min, Decimals(spread.max),
                spread.max);
}

// Each side's values, then every side over each later one, per metric.
inline void PrintComparisons() {
    for (const Comparison& comparison : Reported()) {
        std::printf("\n%s\n(%d interleaved rounds; median [min .. max])\n",
                    comparison.title.c_str(), comparison.rounds);
        std::size_t width = 0;
        for (const std::string& side : comparison.sides) {
            width = std::max(width, side.size());
        }
        for (std::size_t side = 0; side < comparison.sides.size(); ++side) {
            std::printf("  %-*s", static_cast<int>(width), comparison.sides[side].c_str());
            for (std::size_t metric = 0; metric < comparison.metrics.size(); ++metric) {
                const Metric& shown = comparison.metrics[metric];
                Spread spread = comparison.Of(side, metric);
                spread = {spread.median * shown.scale, spread.min * shown.scale,
                          spread.max * shown.scale};
                PrintSpread(shown, spread, shown.unit.c_str());
            }
            std::printf("\n");
        }
        for (std::size_t a = 0; a < comparison.sides.size(); ++a) {
            for (std::size_t b = a + 1; b < comparison.sides.size(); ++b) {
                std::printf("  %s / %s:", comparison.sides[a].c_str(), comparison.sides[b].c_str());
                for (std::size_t metric = 0; metric < comparison.metrics.size(); ++metric) {
                    PrintSpread(comparison.metrics[metric], comparison.Ratio(a, b, metric), "x");
                }
                std::printf("\n");
            }
        }
    }
    std::fflush(stdout);
}

}  // namespace tolvar::bench
