// Parsing a "vs" answer of 10,000 servers and a "vc" answer of 10,000 clients, each beside only
// cutting the same text into lines with the tokenizer. The ratio is what reading the fields
// costs over the one pass every parser needs anyway.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TimesReporter.h"
#include "views/ParseVcAnswer.h"
#include "views/ParseVsAnswer.h"
#include "views/SplitTokens.h"

namespace {

constexpr int kRows = 10000;

// The layouts eserver prints: a bracketed header, padded columns, names of one or more words.
std::string VsText() {
    std::string text = "[server list] 10000 known, 8000 answering\n";
    char line[256];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(line, sizeof line,
                      "[%5d] 10.%d.%d.%d:%-5d %5d %7d ping:%dms fails:%d %-4s Server number %d\n",
                      i, i / 65536 % 256, i / 256 % 256, i % 256, 4661 + i % 7, i % 900,
                      i * 37 % 100000, i % 300, i % 3, i % 5 != 0 ? "up" : "down", i);
        text += line;
    }
    text += "total users 4500000 files 370000000 on 8000 working servers\n";
    return text;
}

std::string VcText() {
    std::string text =
        "num     id                port  ver  kind     zlib share time     reqs offr in      "
        "out      list srch udp    flags | name\n";
    char line[320];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(
            line, sizeof line,
            "[%5d] 10.%d.%d.%d%-7s %5d v:%02d eMule    z:%d  f:%-4d t:%-6ds r:%-3d a:%-3d "
            "i:%-5dk o:%-5dk l:%-2d s:%-3d u:%-5d F:ez  | Peer %d\n",
            i, i / 65536 % 256, i / 256 % 256, i % 256, i % 4 == 0 ? "*" : "", 4662, 50 + i % 20,
            i % 2, i % 3000, i % 86400, i % 50, i % 20, i % 9000, i % 7000, i % 10, i % 100, 4672,
            i);
        text += line;
    }
    text += "10000 clients listed, 10000 connected\n";
    return text;
}

const std::string& Vs() {
    static const std::string text = VsText();
    return text;
}

const std::string& Vc() {
    static const std::string text = VcText();
    return text;
}

void SplitLines(benchmark::State& state, const std::string& text) {
    std::vector<std::string> lines;
    for (auto _ : state) {
        lines.clear();
        tolvar::SplitTokens(text, "\n", lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_ParseVsAnswer(benchmark::State& state) {
    const tolvar::ServerTotals previous;
    std::size_t rows = 0;
    for (auto _ : state) {
        const tolvar::VsAnswer answer = tolvar::ParseVsAnswer(Vs(), false, previous);
        rows = answer.rows.size();
        benchmark::DoNotOptimize(answer.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Vs().size()));
}

void BM_SplitVsLines(benchmark::State& state) {
    SplitLines(state, Vs());
}

void BM_ParseVcAnswer(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<tolvar::ClientRow> answer = tolvar::ParseVcAnswer(Vc());
        rows = answer.size();
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Vc().size()));
}

void BM_SplitVcLines(benchmark::State& state) {
    SplitLines(state, Vc());
}

BENCHMARK(BM_ParseVsAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitVsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseVcAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitVcLines)->Unit(benchmark::kMillisecond);

// Prints each parser's time over its baseline's after the table.

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times& times) {
        const auto print = [&](const char* command, const char* parse, const char* split) {
            const double parseTime = tolvar::bench::TimeOf(times, parse);
            const double splitTime = tolvar::bench::TimeOf(times, split);
            if (parseTime > 0 && splitTime > 0) {
                std::printf("\"%s\" answer of %d rows, parse / split into lines: %.2f\n", command,
                            kRows, parseTime / splitTime);
            }
        };
        print("vs", "BM_ParseVsAnswer", "BM_SplitVsLines");
        print("vc", "BM_ParseVcAnswer", "BM_SplitVcLines");
    });
}
