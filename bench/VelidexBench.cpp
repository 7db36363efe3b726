// Reading server lists of 100 KB, 1 MB and 10 MB: open, scan and hand out every entry, beside a
// plain read of the same bytes. The time per MB of the reader must stay flat as the list grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Velidex/Velidex.h"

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

void SetPerMegabyte(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    // Seconds per MB (shown with an SI prefix, "m" for milliseconds).
    state.counters["s_per_MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bytes / kMegabyte,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VelidexRead(benchmark::State& state) {
    std::size_t bytes = 0;
    const std::string& path = Files().Path(static_cast<std::size_t>(state.range(0)), bytes);
    CVelidex::SetMessagePresenter([](const std::string&) {});
    std::size_t entries = 0;
    for (auto _ : state) {
        CVelidex list;
        if (!list.OpenVelidexFile(path.c_str())) {
            state.SkipWithError("cannot read the list");
            break;
        }
        std::string a, b, c, d;
        entries = 0;
        while (list.GetNextEntry(a, b, c, d)) {
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    }
    CVelidex::SetMessagePresenter(nullptr);
    state.counters["entries"] = static_cast<double>(entries);
    SetPerMegabyte(state, bytes);
}

// The baseline: the same bytes read whole with no parsing.
void BM_RawRead(benchmark::State& state) {
    std::size_t bytes = 0;
    const std::string& path = Files().Path(static_cast<std::size_t>(state.range(0)), bytes);
    std::string text;
    for (auto _ : state) {
        text.clear();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[64 * 1024];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(text.data());
    }
    SetPerMegabyte(state, bytes);
}

BENCHMARK(BM_VelidexRead)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

// After the table: the reader's time per MB at each size, its growth from the smallest to the
// largest list (flat is 1.0), and its cost over the plain read.
class PerMegabyteReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const auto counter = run.counters.find("s_per_MB");
            if (counter == run.counters.end()) {
                continue;
            }
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            const std::string family = name.substr(0, slash);
            const long size = std::stol(name.substr(slash + 1));
            // The reported counter value is already per MB once the run has been finalized.
            (family == "BM_VelidexRead" ? reader_ : raw_)[size] = counter->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [size, perMb] : reader_) {
            std::printf("reader %8ld bytes: %.3f ms per MB", size, perMb * 1000.0);
            if (raw_.count(size) != 0 && raw_[size] > 0) {
                std::printf(", %.1f x plain read", perMb / raw_[size]);
            }
            std::printf("\n");
        }
        if (reader_.size() >= 2 && reader_.begin()->second > 0) {
            std::printf("time per MB, largest / smallest list: %.2f\n",
                        reader_.rbegin()->second / reader_.begin()->second);
        }
    }

  private:
    std::map<long, double> reader_;
    std::map<long, double> raw_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerMegabyteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
