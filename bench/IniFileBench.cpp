// Load plus save of a "tolvar.ini" of 10,000 keys, beside reading and writing the same bytes
// raw. The ratio is what the store costs over plain file I/O.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "TimesReporter.h"
#include "config/IniFile.h"

namespace {

constexpr int kKeys = 10000;

struct BenchFiles {
    std::string dir;
    std::string ini;
    std::string raw;
    std::string bytes;

    BenchFiles() {
        char pattern[] = "/tmp/tolvar-bench-ini-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        dir = pattern;
        ini = dir + "/tolvar.ini";
        raw = dir + "/raw.ini";
        for (int i = 0; i < kKeys; ++i) {
            if (i % 100 == 0) {
                bytes += "[section" + std::to_string(i / 100) + "]\r\n";
            }
            bytes += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
        }
        std::ofstream(ini, std::ios::binary) << bytes;
    }
    ~BenchFiles() {
        ::unlink(ini.c_str());
        ::unlink(raw.c_str());
        ::rmdir(dir.c_str());
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void BM_IniFileLoadSave(benchmark::State& state) {
    BenchFiles& files = Files();
    for (auto _ : state) {
        tolvar::IniFile store(files.ini);
        store.Load();
        store.SetString("section0", "key0", "changed");
        benchmark::DoNotOptimize(store.Save());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(files.bytes.size()));
}

// The baseline reads the bytes and writes them back the same durable way the store saves
// (temporary, flush, rename), so the ratio shows the parsing and formatting alone.
void BM_RawReadWrite(benchmark::State& state) {
    BenchFiles& files = Files();
    for (auto _ : state) {
        std::ifstream in(files.ini, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string temp = files.raw + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        FILE* handle = std::fopen(temp.c_str(), "r+");
        ::fsync(fileno(handle));
        std::fclose(handle);
        std::rename(temp.c_str(), files.raw.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(files.bytes.size()));
}

BENCHMARK(BM_IniFileLoadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times& times) {
        const double store = tolvar::bench::TimeOf(times, "BM_IniFileLoadSave");
        const double raw = tolvar::bench::TimeOf(times, "BM_RawReadWrite");
        if (store > 0 && raw > 0) {
            std::printf("IniFile load+save / raw read+write of %d keys: %.2f\n", kKeys,
                        store / raw);
        }
    });
}
