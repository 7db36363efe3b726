// What the program pays while eserver idles: CPU time and context switches of this whole
// process over 10 s with the stand-in server running and silent, beside the same process only
// sleeping. Reports; never fails.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/ServerSession.h"

namespace {

constexpr std::chrono::seconds kSpan{10};

class SilentUi : public tolvar::SessionUi {
  public:
    void ShowErrorText(const std::string&, std::stop_token) override {}
    void DeliverOutput(const tolvar::ReceiverHandle&, const tolvar::ServerAnswer&,
                       std::stop_token) override {}
    void RunStoppingDialog(const std::function<bool()>&) override {}
    void CloseStoppingDialog() override {}
    void ShowApplicationMessage(const std::string&) override {}
};

struct Cost {
    double cpuMs = 0;
    long switches = 0;
};

Cost Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

void Report(benchmark::State& state, const Cost& before, const Cost& after) {
    state.SetIterationTime(std::chrono::duration<double>(kSpan).count());
    state.counters["cpu_ms"] = after.cpuMs - before.cpuMs;
    state.counters["ctx_switches"] = static_cast<double>(after.switches - before.switches);
}

void BM_OnlySleeping(benchmark::State& state) {
    for (auto _ : state) {
        Cost before = Usage();
        std::this_thread::sleep_for(kSpan);
        Report(state, before, Usage());
    }
}

void BM_ServerIdling(benchmark::State& state) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/tolvar-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::abort();
    }
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("tolvar.ini") << "[sim]\nsilent=1\n";
    const tolvar::ServerExePath serverExe(std::string(TOLVAR_BIN_DIR) + "/eserver-sim");
    SilentUi ui;
    for (auto _ : state) {
        tolvar::ServerSession session(ui, serverExe);
        session.LaunchServer();
        if (!session.IsRunning()) {
            state.SkipWithError("the stand-in server did not start");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // let its start settle
        Cost before = Usage();
        std::this_thread::sleep_for(kSpan);
        Report(state, before, Usage());
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_OnlySleeping)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerIdling)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
