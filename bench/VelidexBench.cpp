// Reading server lists of 100 KB, 1 MB and 10 MB: open, show the file text in the library's box,
// scan and hand out every entry, beside the same without the box (the read the seed dialog's
// reader does) and a plain read() of the same bytes, in turns in one run. The box is answered
// with a click on OK as soon as it is painted. The time per MB of the reader must stay flat as
// the list grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "ListBoxAnswer.h"
#include "TimesReporter.h"
#include "Velidex/Velidex.h"
#include "WidgetBenchEnvironment.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

// A list as the server-list page writes it: records between lines of markup.
std::string GenerateList(std::size_t bytes) {
    std::string text = "<html><body><script>\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text += "add('192.0.2." + std::to_string(i % 250) + "','" + std::to_string(4000 + i % 900) +
                "','Server number " + std::to_string(i) + "','A description of server " +
                std::to_string(i) + ", somewhere','" + std::to_string(i * 7 % 5000) + "')\r\n";
        if (i % 50 == 0) {
            text += "// page " + std::to_string(i / 50) + "\r\n";
        }
    }
    return text + "</script></body></html>\r\n";
}

class ListFiles {
  public:
    ListFiles() {
        char pattern[] = "/tmp/tolvar-bench-velidex-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
    }
    ~ListFiles() {
        for (const auto& [size, path] : paths_) {
            ::unlink(path.c_str());
        }
        ::rmdir(dir_.c_str());
    }

    // The file of (about) the given size, written on first use; its exact size in `bytes`.
    const std::string& Path(std::size_t size, std::size_t& bytes) {
        auto found = paths_.find(size);
        if (found == paths_.end()) {
            const std::string text = GenerateList(size);
            const std::string path = dir_ + "/list" + std::to_string(size) + ".txt";
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
            sizes_[size] = text.size();
            found = paths_.emplace(size, path).first;
        }
        bytes = sizes_[size];
        return found->second;
    }

  private:
    std::string dir_;
    std::map<std::size_t, std::string> paths_;
    std::map<std::size_t, std::size_t> sizes_;
};

ListFiles& Files() {
    static ListFiles files;
    return files;
}

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

Sample ReaderRun(const std::string& path) {
    const tolvar::bench::ListBoxAnswer boxes;
    std::size_t entries = 0;
    bool opened = false;
    const double seconds = Seconds([&] {
        CVelidex list;
        opened = list.OpenVelidexFile(path.c_str());
        std::string a, b, c, d;
        while (opened && list.GetNextEntry(a, b, c, d)) {
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    });
    return opened && entries > 0 && boxes.Answered() == 1 ? Sample{seconds} : Sample{};
}

// The same without the box, as the seed dialog's reader reads a list on its own thread.
Sample ParseRun(const std::string& path) {
    std::size_t entries = 0;
    bool read = false;
    const double seconds = Seconds([&] {
        CVelidex list;
        std::string shown;
        read = list.ReadVelidexFile(path.c_str(), shown);
        std::string a, b, c, d;
        while (read && list.GetNextEntry(a, b, c, d)) {
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    });
    return read && entries > 0 ? Sample{seconds} : Sample{};
}

// The baseline: the same bytes read whole with no parsing.
Sample RawRun(const std::string& path) {
    std::string text;
    bool ok = false;
    const double seconds = Seconds([&] { ok = tolvar::bench::PlainRead(path, text); });
    benchmark::DoNotOptimize(text.data());
    return ok && !text.empty() ? Sample{seconds} : Sample{};
}

// The list's size in MB for each comparison title, for the time per MB after the table.
std::map<std::string, double>& Megabytes() {
    static std::map<std::string, double> sizes;
    return sizes;
}

void BM_VelidexRead(benchmark::State& state) {
    std::size_t bytes = 0;
    const std::string path = Files().Path(static_cast<std::size_t>(state.range(0)), bytes);
    const std::string title = "server list of " + std::to_string(bytes) + " bytes";
    Megabytes()[title] = static_cast<double>(bytes) / kMegabyte;
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(
                       title,
                       {{"OpenVelidexFile with its box", [&path] { return ReaderRun(path); }},
                        {"ReadVelidexFile", [&path] { return ParseRun(path); }},
                        {"plain read", [&path] { return RawRun(path); }}},
                       {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(15)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_VelidexRead)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// After the comparisons: the median time per MB at each size with the box and without it, and
// the growth of the latter from the smallest to the largest list (flat is 1.0; the box shows
// at most a fixed part of the text, so with it the small lists cost more per MB).
int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        std::vector<double> perMegabyte;
        for (const tolvar::bench::Comparison& comparison : tolvar::bench::Reported()) {
            const double megabytes = Megabytes()[comparison.title];
            if (megabytes > 0) {
                perMegabyte.push_back(comparison.Of(1, 0).median / megabytes);
                std::printf("%s: with the box %.3f ms per MB, without %.3f ms per MB\n",
                            comparison.title.c_str(),
                            comparison.Of(0, 0).median / megabytes * 1000.0,
                            perMegabyte.back() * 1000.0);
            }
        }
        if (perMegabyte.size() >= 2 && perMegabyte.front() > 0) {
            std::printf("time per MB without the box, largest / smallest list: %.2f\n",
                        perMegabyte.back() / perMegabyte.front());
        }
    });
}
