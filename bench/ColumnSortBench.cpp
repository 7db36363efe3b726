// Ordering 10,000 rows by one column under each rule, beside a stable sort of the same rows by
// plain byte comparison of the same cells, in turns in one run. The ratio is what reading
// numbers, addresses and case-blind text costs over the cheapest order a list could have. Only
// the order is computed here; bench_columnclick measures a click to the painted list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "monitor/ColumnOrder.h"
#include "monitor/RowOrderByColumn.h"

namespace {

constexpr int kRows = 10000;

using Rows = std::vector<std::vector<std::string>>;

// Cells in a scrambled order, with ties, as a column of a real list would hold them. Built by
// appending: GCC 12 warns falsely (-Wrestrict) on chains of string + at -O3.
std::string Cell(tolvar::ColumnOrder order, int i) {
    const int n = i * 7919 % kRows;
    std::string cell;
    switch (order) {
        case tolvar::ColumnOrder::Number:
            cell += std::to_string(n % 5000);
            cell += " users";
            return cell;
        case tolvar::ColumnOrder::TrimmedNumber:
            cell += '[';
            cell += std::to_string(n);
            cell += ']';
            return cell;
        case tolvar::ColumnOrder::Address:
            for (const int part : {10, n / 256 % 256, n % 256, n % 7}) {
                cell += cell.empty() ? "" : ".";
                cell += std::to_string(part);
            }
            return cell;
        case tolvar::ColumnOrder::Text:
            break;
    }
    cell += n % 2 != 0 ? "Server " : "server ";
    cell += std::to_string(n % 3000);
    return cell;
}

const Rows& RowsFor(tolvar::ColumnOrder order) {
    static std::map<tolvar::ColumnOrder, Rows> cache;
    Rows& rows = cache[order];
    if (rows.empty()) {
        for (int i = 0; i < kRows; ++i) {
            rows.push_back({"x", Cell(order, i)});
        }
    }
    return rows;
}

const char* RuleName(tolvar::ColumnOrder order) {
    switch (order) {
        case tolvar::ColumnOrder::Number:
            return "Number";
        case tolvar::ColumnOrder::TrimmedNumber:
            return "TrimmedNumber";
        case tolvar::ColumnOrder::Address:
            return "Address";
        case tolvar::ColumnOrder::Text:
            break;
    }
    return "Text";
}

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

Sample RuleOrder(tolvar::ColumnOrder order) {
    const Rows& rows = RowsFor(order);
    std::vector<std::size_t> indices;
    const double seconds = Seconds([&] {
        indices = tolvar::RowOrderByColumn(rows, 1, order);
        benchmark::DoNotOptimize(indices.data());
    });
    return indices.size() == rows.size() ? Sample{seconds} : Sample{};
}

Sample ByteOrder(tolvar::ColumnOrder order) {
    const Rows& rows = RowsFor(order);
    std::vector<std::size_t> indices(rows.size());
    const double seconds = Seconds([&] {
        std::iota(indices.begin(), indices.end(), std::size_t{0});
        std::stable_sort(indices.begin(), indices.end(),
                         [&rows](std::size_t a, std::size_t b) { return rows[a][1] < rows[b][1]; });
        benchmark::DoNotOptimize(indices.data());
    });
    return Sample{seconds};
}

void BM_ColumnOrder(benchmark::State& state) {
    const auto order = static_cast<tolvar::ColumnOrder>(state.range(0));
    state.SetLabel(RuleName(order));
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(std::string(RuleName(order)) + " order of " +
                                                 std::to_string(kRows) + " rows",
                                             {{"rule order", [order] { return RuleOrder(order); }},
                                              {"byte order", [order] { return ByteOrder(order); }}},
                                             {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(31)));
    }
}

void Rules(benchmark::internal::Benchmark* bench) {
    for (const auto order : {tolvar::ColumnOrder::Number, tolvar::ColumnOrder::TrimmedNumber,
                             tolvar::ColumnOrder::Text, tolvar::ColumnOrder::Address}) {
        bench->Arg(static_cast<int>(order));
    }
}

BENCHMARK(BM_ColumnOrder)
    ->Apply(Rules)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv);
}
