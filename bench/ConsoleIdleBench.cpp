// What the program costs while nothing happens: the real "tolvar" on each of its seven pages,
// without a server and with a stand-in server that says nothing, beside a minimal Qt Widgets
// program (bench_minimal_window), in turns in one run, on an X server of the benchmark's own.
// Counted from outside over a span on each page once the switch has settled: the wake-ups of
// all the program's threads (their context switches in /proc) and its CPU time. The pages are
// switched as a user does, with Alt+1 ... Alt+7 typed at the window; the minimal program gets
// the same keys. Reports; never fails. TOLVAR_BENCH_SPAN_S changes the span per page.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EnvironmentWith.h"
#include "Interleaved.h"
#include "ProcessCounters.h"
#include "TimesReporter.h"
#include "XDisplay.h"
#include "platform/FirstPaintNotice.h"

namespace {

using tolvar::bench::CpuSeconds;
using tolvar::bench::Switches;

using tolvar::bench::Sample;
using Clock = std::chrono::steady_clock;

constexpr char kTolvar[] = TOLVAR_BIN_DIR "/tolvar";
constexpr char kMinimal[] = TOLVAR_BIN_DIR "/bench_minimal_window";
constexpr const char* kPages[] = {"Server",     "Advanced", "Clients", "Known servers",
                                  "Statistics", "About",    "Console"};
constexpr int kPageCount = 7;
// After a switch: the page's own work (a list asked of the server and its answer) is done.
constexpr auto kSettle = std::chrono::milliseconds(2000);

std::chrono::milliseconds Span() {
    const char* text = std::getenv("TOLVAR_BENCH_SPAN_S");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 5);
}

// A scratch directory with the demo directory the programs start in, their runtime directory
// and a configuration home of their own, so nothing of the user's is read or written.
class Directories {
  public:
    Directories() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/tolvar-bench-idle-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = pattern;
        std::filesystem::create_directory(Demo());
        std::filesystem::create_directory(Runtime());
        std::filesystem::create_directory(Config());
        chmod(Runtime().c_str(), 0700);
        std::filesystem::create_symlink(TOLVAR_BIN_DIR "/eserver-sim", Demo() / "eserver-sim");
        std::ofstream ini(Demo() / "tolvar.ini", std::ios::binary);
        for (const char* line : {"[server]", "name=Demo server", "port=4661", "maxClients=200", "",
                                 "[Control]", "serverExe=eserver-sim", "stay=0", "", "[sim]",
                                 "servers=40", "clients=60", "silent=1", ""}) {
            ini << line << "\r\n";
        }
    }
    ~Directories() { std::filesystem::remove_all(root_); }
    Directories(const Directories&) = delete;
    Directories& operator=(const Directories&) = delete;

    std::filesystem::path Demo() const { return root_ / "demo"; }
    std::filesystem::path Runtime() const { return root_ / "runtime"; }
    std::filesystem::path Config() const { return root_ / "config"; }

  private:
    std::filesystem::path root_;
};

Directories& Dirs() {
    static Directories directories;
    return directories;
}

std::vector<std::string> ChildEnvironment() {
    const std::vector<std::string> settings = {
        "XDG_RUNTIME_DIR=" + Dirs().Runtime().string(),
        "XDG_CONFIG_HOME=" + Dirs().Config().string(),
        "QT_QPA_PLATFORM=xcb",
        std::string(tolvar::FirstPaintNotice::kVariable) + "=1",
    };
    return tolvar::bench::EnvironmentWith(settings);
}

bool AwaitFirstPaint(int fd) {
    std::string seen;
    char buffer[256];
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (seen.find(tolvar::FirstPaintNotice::kLine) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// SIGTERM, which runs the program's closing sequence, and SIGKILL after ten seconds.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One run of `program`: the span, then the wake-ups per second on each page, then the CPU
// milliseconds per second over all the spans.
Sample IdleRun(const char* program, bool withServer) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return {};
    }
    const std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(program)};
    if (withServer) {
        argv.push_back(const_cast<char*>("--start"));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Dirs().Demo().c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (!started) {
        close(output[0]);
        return {};
    }
    Sample sample;
    tolvar::bench::XClient x;
    xcb_window_t window = 0;
    if (AwaitFirstPaint(output[0]) && x.Ok()) {
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while ((window = x.WindowOf(pid)) == 0 && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (window != 0) {
        x.Focus(window);
        const std::chrono::milliseconds span = Span();
        sample.push_back(static_cast<double>(span.count()) / 1000 * kPageCount);
        double cpu = 0;
        for (int page = 0; page < kPageCount; ++page) {
            x.TypeAlt(window, static_cast<std::uint32_t>('1' + page));
            std::this_thread::sleep_for(kSettle);
            const long long switchesBefore = Switches(pid);
            const double cpuBefore = CpuSeconds(pid);
            std::this_thread::sleep_for(span);
            sample.push_back(static_cast<double>(Switches(pid) - switchesBefore) /
                             std::chrono::duration<double>(span).count());
            cpu += CpuSeconds(pid) - cpuBefore;
        }
        sample.push_back(cpu * 1000 / (std::chrono::duration<double>(span).count() * kPageCount));
    }
    End(pid);
    close(output[0]);
    return sample;
}

std::vector<tolvar::bench::Metric> Metrics() {
    std::vector<tolvar::bench::Metric> metrics = {{"span", "s", 1}};
    for (const char* page : kPages) {
        metrics.push_back({page, "/s", 1});
    }
    metrics.push_back({"CPU", "ms/s", 1});
    return metrics;
}

void BM_Idle(benchmark::State& state) {
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave(
                       "Idle: wake-ups per second of all threads on each page, from outside",
                       {{"tolvar, no server", [] { return IdleRun(kTolvar, false); }},
                        {"tolvar, silent server", [] { return IdleRun(kTolvar, true); }},
                        {"minimal Qt program", [] { return IdleRun(kMinimal, false); }}},
                       Metrics(), tolvar::bench::Rounds(3)));
    }
}

BENCHMARK(BM_Idle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A ratio over an anchor of no wake-ups at all means nothing; the wake-ups beyond the minimal
// program's, page by page, say what the program adds.
void PrintExcess(const tolvar::bench::Times&) {
    for (const tolvar::bench::Comparison& comparison : tolvar::bench::Reported()) {
        const std::size_t anchor = comparison.sides.size() - 1;
        std::printf("\nWake-ups per second beyond the %s's, at the median:\n",
                    comparison.sides[anchor].c_str());
        for (std::size_t side = 0; side < anchor; ++side) {
            std::printf("  %-22s", comparison.sides[side].c_str());
            for (std::size_t page = 0; page < kPageCount; ++page) {
                std::printf(
                    "  %s %+.2f", kPages[page],
                    comparison.Of(side, page + 1).median - comparison.Of(anchor, page + 1).median);
            }
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::OwnXServer display;
    return tolvar::bench::RunBenchmarks(argc, argv, PrintExcess);
}
