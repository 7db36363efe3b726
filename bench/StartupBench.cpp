// Start-up: from exec of the real "tolvar" to its first painted main window, in a demo
// directory whose "tolvar.ini" names the stand-in server, beside a minimal Qt Widgets program
// with a main window of a 20-row tree and four line edits, built with the same flags; in turns
// in one run. Both run on the offscreen platform and say "first paint" when their window has
// been painted; their resident memory is read from /proc right then. Reports; never fails.
#include <benchmark/benchmark.h>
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "EnvironmentWith.h"
#include "Interleaved.h"
#include "TimesReporter.h"
#include "platform/FirstPaintNotice.h"

namespace {

using tolvar::bench::Sample;
using Clock = std::chrono::steady_clock;

constexpr char kTolvar[] = TOLVAR_BIN_DIR "/tolvar";
constexpr char kMinimal[] = TOLVAR_BIN_DIR "/bench_minimal_window";
constexpr auto kStartLimit = std::chrono::seconds(60);

// A scratch directory with the demo directory the program starts in, the runtime directory that
// holds its single-instance lock, and configuration and cache folders of its own, so a running
// copy of the program does not matter, the user's folders stay as they are and nothing is left
// behind.
class StartDirectories {
  public:
    StartDirectories() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/tolvar-bench-start-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = pattern;
        demo_ = root_ / "demo";
        runtime_ = root_ / "runtime";
        config_ = root_ / "config";
        cache_ = root_ / "cache";
        for (const std::filesystem::path& folder : {demo_, runtime_, config_, cache_}) {
            std::filesystem::create_directory(folder);
        }
        chmod(runtime_.c_str(), 0700);
        std::filesystem::create_symlink(TOLVAR_BIN_DIR "/eserver-sim", demo_ / "eserver-sim");
        std::ofstream ini(demo_ / "tolvar.ini", std::ios::binary);
        for (const char* line :
             {"[server]", "name=Demo server", "desc=Tolvar-Control with the stand-in server",
              "port=4661", "maxClients=200", "welcome[0]=Welcome to the demo server", "",
              "[Control]", "serverExe=eserver-sim", "stay=0", "", "[sim]", "servers=40",
              "clients=60", "log_interval_ms=5000", ""}) {
            ini << line << "\r\n";
        }
    }
    ~StartDirectories() { std::filesystem::remove_all(root_); }
    StartDirectories(const StartDirectories&) = delete;
    StartDirectories& operator=(const StartDirectories&) = delete;

    const std::filesystem::path& Demo() const { return demo_; }
    const std::filesystem::path& Runtime() const { return runtime_; }
    const std::filesystem::path& Config() const { return config_; }
    const std::filesystem::path& Cache() const { return cache_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path demo_;
    std::filesystem::path runtime_;
    std::filesystem::path config_;
    std::filesystem::path cache_;
};

StartDirectories& Directories() {
    static StartDirectories directories;
    return directories;
}

// This process's environment with the start-up settings in place of any of their own.
std::vector<std::string> ChildEnvironment() {
    const std::vector<std::string> settings = {
        "QT_QPA_PLATFORM=offscreen",
        "XDG_RUNTIME_DIR=" + Directories().Runtime().string(),
        "XDG_CONFIG_HOME=" + Directories().Config().string(),
        "XDG_CACHE_HOME=" + Directories().Cache().string(),
        std::string(tolvar::FirstPaintNotice::kVariable) + "=1",
    };
    return tolvar::bench::EnvironmentWith(settings);
}

// VmRSS and VmHWM of `pid` in kB; 0 for one that is missing.
void ReadMemory(pid_t pid, double& rss, double& peak) {
    rss = 0;
    peak = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            rss = std::atof(line.c_str() + 6);
        } else if (line.rfind("VmHWM:", 0) == 0) {
            peak = std::atof(line.c_str() + 6);
        }
    }
}

// SIGTERM, and SIGKILL for a program that is still there after five seconds.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Waits for the line on `fd`; false on the end of the output or after kStartLimit.
bool AwaitLine(int fd, Clock::time_point start) {
    std::string seen;
    char buffer[256];
    while (seen.find(tolvar::FirstPaintNotice::kLine) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            start + kStartLimit - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) < 0) {
            continue;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// One start of `program`: seconds to the line, then VmRSS and VmHWM in kB.
Sample StartOnce(const char* program) {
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
    char* argv[] = {const_cast<char*>(program), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Directories().Demo().c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Qt's notes about the offscreen platform are no part of the measurement.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const bool started = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (!started) {
        close(output[0]);
        return {};
    }
    const bool painted = AwaitLine(output[0], start);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double rss = 0;
    double peak = 0;
    ReadMemory(pid, rss, peak);
    End(pid);
    close(output[0]);
    return painted && rss > 0 ? Sample{seconds, rss, peak} : Sample{};
}

void BM_Startup(benchmark::State& state) {
    for (auto _ : state) {
        tolvar::bench::Report(
            state,
            tolvar::bench::Interleave(
                "exec to the first painted main window, offscreen",
                {{"tolvar", [] { return StartOnce(kTolvar); }},
                 {"minimal Qt window", [] { return StartOnce(kMinimal); }}},
                {tolvar::bench::kTimeMs, {"VmRSS", "MB", 1 / 1024.0}, {"VmHWM", "MB", 1 / 1024.0}},
                tolvar::bench::Rounds(15)));
    }
}

BENCHMARK(BM_Startup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv);
}
