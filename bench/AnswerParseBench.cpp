// Parsing a "vs" answer of 10,000 servers and a "vc" answer of 10,000 clients, each beside only
// cutting the same text into lines with the tokenizer. The ratio is what reading the fields
// costs over the one pass every parser needs anyway.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "monitor/ParseVcAnswer.h"
#include "monitor/ParseVsAnswer.h"
#include "text/SplitTokens.h"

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

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

Sample SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    const double seconds = Seconds([&] {
        tolvar::SplitTokens(text, "\n", lines);
        benchmark::DoNotOptimize(lines.data());
    });
    return lines.size() >= kRows ? Sample{seconds} : Sample{};
}

Sample ParseVs() {
    const tolvar::ServerTotals previous;
    std::size_t rows = 0;
    const double seconds = Seconds([&] {
        const tolvar::VsAnswer answer = tolvar::ParseVsAnswer(Vs(), false, previous);
        rows = answer.rows.size();
        benchmark::DoNotOptimize(answer.rows.data());
    });
    return rows == kRows ? Sample{seconds} : Sample{};
}

Sample ParseVc() {
    std::size_t rows = 0;
    const double seconds = Seconds([&] {
        const std::vector<tolvar::ClientRow> answer = tolvar::ParseVcAnswer(Vc());
        rows = answer.size();
        benchmark::DoNotOptimize(answer.data());
    });
    return rows == kRows ? Sample{seconds} : Sample{};
}

void Compare(benchmark::State& state, const char* title, tolvar::bench::Side parse,
             tolvar::bench::Side split, std::size_t bytes) {
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(title, {std::move(parse), std::move(split)},
                                             {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(31)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_VsAnswer(benchmark::State& state) {
    Compare(state, "\"vs\" answer of 10000 servers", {"ParseVsAnswer", ParseVs},
            {"split into lines", [] { return SplitLines(Vs()); }}, Vs().size());
}

void BM_VcAnswer(benchmark::State& state) {
    Compare(state, "\"vc\" answer of 10000 clients", {"ParseVcAnswer", ParseVc},
            {"split into lines", [] { return SplitLines(Vc()); }}, Vc().size());
}

BENCHMARK(BM_VsAnswer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VcAnswer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv);
}
