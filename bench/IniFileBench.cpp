// Loading and saving a "tolvar.ini" of 10,000 keys, beside reading and writing the same bytes
// raw, in turns in one run. The raw write is as durable as the store's save: a temporary in the
// same directory, fsync of the file, the rename, fsync of the directory. Both sides pay the
// same disk, so the ratio is what the store itself adds. Load, change and save go through the
// IniFile alone and through the program's SettingsStore, as a page saves.
//
// And removing 1,000 keys from one section of 10,000 and of 40,000 keys, to the text a save
// writes, beside the same lines left out of the file's text by a plain pass: the time must grow
// with the keys, not with their square.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "config/IniFile.h"
#include "config/SettingsStore.h"

namespace {

constexpr int kKeys = 10000;

struct BenchFiles {
    std::string dir;
    std::string ini;
    std::string raw;
    std::string rawTemp;
    // The bytes of the store's file as its save writes them.
    std::string bytes;

    BenchFiles() {
        std::string pattern = "/tmp/tolvar-bench-ini-XXXXXX";
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
            pattern = std::string(tmp) + "/tolvar-bench-ini-XXXXXX";
        }
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        ini = dir + "/tolvar.ini";
        raw = dir + "/raw.ini";
        rawTemp = raw + ".tmp";
        std::string text;
        for (int i = 0; i < kKeys; ++i) {
            if (i % 100 == 0) {
                text += "[section" + std::to_string(i / 100) + "]\r\n";
            }
            text += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
        }
        std::ofstream(ini, std::ios::binary) << text;
        tolvar::IniFile store(ini);
        store.Load();
        store.Save();
        ReadAll(ini, bytes);
        WriteDurably(bytes);
    }
    ~BenchFiles() {
        ::unlink(ini.c_str());
        ::unlink(raw.c_str());
        ::unlink(rawTemp.c_str());
        ::rmdir(dir.c_str());
    }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    static bool ReadAll(const std::string& path, std::string& into) {
        into.clear();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        return got == 0;
    }

    // What a durable replacement cannot do without: no link following, no leftovers scan, no
    // permission bits, no lock.
    bool WriteDurably(const std::string& text) const {
        const int fd = ::open(rawTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            return false;
        }
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        ok = ::rename(rawTemp.c_str(), raw.c_str()) == 0 && ok;
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ok = ::fsync(dirFd) == 0 && ok;
            ::close(dirFd);
        }
        return ok;
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

using tolvar::bench::Sample;
using tolvar::bench::Seconds;

// Each save changes one value, so every save writes new content.
void ChangeOne(tolvar::IniFile& store) {
    static int serial = 0;
    store.SetString("section0", "key0", "value " + std::to_string(++serial % 2));
}

Sample StoreLoad() {
    bool ok = false;
    const double seconds = Seconds([&] {
        tolvar::IniFile store(Files().ini);
        ok = store.Load();
    });
    return ok ? Sample{seconds} : Sample{};
}

Sample RawRead() {
    std::string bytes;
    bool ok = false;
    const double seconds = Seconds([&] { ok = BenchFiles::ReadAll(Files().ini, bytes); });
    return ok ? Sample{seconds} : Sample{};
}

Sample StoreSave() {
    static tolvar::IniFile store(Files().ini);
    static const bool loaded = store.Load();
    ChangeOne(store);
    bool ok = false;
    const double seconds = Seconds([&] { ok = store.Save(); });
    return loaded && ok ? Sample{seconds} : Sample{};
}

Sample RawWrite() {
    bool ok = false;
    const double seconds = Seconds([&] { ok = Files().WriteDurably(Files().bytes); });
    return ok ? Sample{seconds} : Sample{};
}

Sample StoreLoadSave() {
    bool ok = false;
    const double seconds = Seconds([&] {
        tolvar::IniFile store(Files().ini);
        ok = store.Load();
        ChangeOne(store);
        ok = store.Save() && ok;
    });
    return ok ? Sample{seconds} : Sample{};
}

// As a page saves: the store made, which reads the file, and a save of one changed value.
Sample SettingsStoreLoadSave() {
    bool ok = false;
    const double seconds = Seconds([&] {
        tolvar::SettingsStore settings(Files().ini);
        tolvar::SettingsEditor editor;
        settings.ReadFor(editor);
        ok = settings.Save(editor, ChangeOne).saved;
    });
    return ok ? Sample{seconds} : Sample{};
}

Sample RawReadWrite() {
    bool ok = false;
    const double seconds = Seconds([&] {
        std::string bytes;
        ok = BenchFiles::ReadAll(Files().ini, bytes);
        ok = Files().WriteDurably(bytes) && ok;
    });
    return ok ? Sample{seconds} : Sample{};
}

void Compare(benchmark::State& state, const char* title, tolvar::bench::Side store,
             tolvar::bench::Side raw) {
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(title, {std::move(store), std::move(raw)},
                                             {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(21)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(Files().bytes.size()));
}

void BM_Load(benchmark::State& state) {
    Compare(state, "load of 10,000 keys", {"IniFile::Load", StoreLoad}, {"read", RawRead});
}

void BM_Save(benchmark::State& state) {
    Compare(state, "save of 10,000 keys", {"IniFile::Save", StoreSave},
            {"durable write", RawWrite});
}

void BM_LoadSave(benchmark::State& state) {
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave("load, change one value, save, 10,000 keys",
                                             {{"IniFile", StoreLoadSave},
                                              {"SettingsStore", SettingsStoreLoadSave},
                                              {"read + durable write", RawReadWrite}},
                                             {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(21)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(Files().bytes.size()));
}

constexpr int kRemoved = 1000;

// One section of `keys` keys, as its saved text.
std::string OneSection(int keys) {
    std::string text = "[server]\r\n";
    for (int i = 0; i < keys; ++i) {
        text += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
    }
    return text + "\r\n";
}

// Every how many keys one is removed, so that the removed ones are spread over the section.
int Step(int keys) {
    return keys / kRemoved;
}

Sample StoreRemove(const std::string& text, int keys) {
    tolvar::IniFile store;
    store.Merge(text);
    std::string saved;
    bool ok = true;
    const double seconds = Seconds([&] {
        for (int i = 0; i < keys; i += Step(keys)) {
            ok = store.RemoveKey("server", "key" + std::to_string(i)) && ok;
        }
        saved = store.Text();
    });
    return ok && saved.size() < text.size() ? Sample{seconds} : Sample{};
}

// The plain way to the same text: the file's lines copied, the removed ones left out.
Sample PlainRemove(const std::string& text, int keys) {
    std::string saved;
    const double seconds = Seconds([&] {
        saved.reserve(text.size());
        std::size_t start = text.find('\n') + 1;
        saved.append(text, 0, start);
        for (int i = 0; start < text.size(); ++i) {
            const std::size_t end = text.find('\n', start) + 1;
            if (i >= keys || i % Step(keys) != 0) {
                saved.append(text, start, end - start);
            }
            start = end;
        }
    });
    return saved.size() < text.size() ? Sample{seconds} : Sample{};
}

void BM_Remove(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string text = OneSection(keys);
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(
                       "remove 1,000 of " + std::to_string(keys) + " keys",
                       {{"IniFile::RemoveKey + Text", [&] { return StoreRemove(text, keys); }},
                        {"plain pass over the lines", [&] { return PlainRemove(text, keys); }}},
                       {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(11)));
    }
}

BENCHMARK(BM_Load)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSave)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove)->Arg(10000)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

// After the comparisons: how the removal grew from 10,000 to 40,000 keys (linear is 4).
int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        double small = 0;
        double large = 0;
        for (const tolvar::bench::Comparison& comparison : tolvar::bench::Reported()) {
            if (comparison.title == "remove 1,000 of 10000 keys") {
                small = comparison.Of(0, 0).median;
            } else if (comparison.title == "remove 1,000 of 40000 keys") {
                large = comparison.Of(0, 0).median;
            }
        }
        if (small > 0 && large > 0) {
            std::printf("removal of 1,000 keys, 40,000 keys / 10,000 keys: %.2f\n", large / small);
        }
    });
}
