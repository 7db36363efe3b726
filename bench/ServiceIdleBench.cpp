// tolvard idle with the stand-in server running: wake-ups per second of all its threads and its
// CPU time over a span (60 s unless TOLVAR_BENCH_SPAN_S says otherwise), counted from outside in
// /proc, beside a sleeping process and beside the stand-in alone; and its resident memory beside
// a minimal QCoreApplication.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EnvironmentWith.h"
#include "ProcessCounters.h"

namespace {

using tolvar::bench::CpuSeconds;
using tolvar::bench::Switches;

using Clock = std::chrono::steady_clock;

std::chrono::seconds Span() {
    const char* text = std::getenv("TOLVAR_BENCH_SPAN_S");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

// A line of /proc/<pid>/status in KiB: "VmRSS", or "RssAnon" for the part that is the
// process's own and not shared library pages.
long long StatusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::atoll(line.c_str() + key.size() + 1);
        }
    }
    return 0;
}

pid_t ChildNamed(pid_t parent, const std::string& name) {
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    while (proc != nullptr && found < 0) {
        const dirent* entry = readdir(proc);
        if (entry == nullptr) {
            break;
        }
        const pid_t pid = std::atoi(entry->d_name);
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string comName;
        std::getline(comm, comName);
        if (pid > 0 && close != std::string::npos && comName == name &&
            std::atoi(text.c_str() + close + 4) == parent) {
            found = pid;
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return found;
}

// A child in `folder` with its output on /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder,
            const std::vector<std::string>& settings = {}) {
    std::vector<std::string> environment = tolvar::bench::EnvironmentWith(settings);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t pid, int signal) {
    if (pid <= 0) {
        return;
    }
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
}

struct Idle {
    double wakeups = 0;  // per second, all threads
    double cpuMs = 0;    // per second
};

Idle Measure(pid_t pid) {
    const auto span = Span();
    const long long switches = Switches(pid);
    const double cpu = CpuSeconds(pid);
    std::this_thread::sleep_for(span);
    const double seconds = std::chrono::duration<double>(span).count();
    return {static_cast<double>(Switches(pid) - switches) / seconds,
            (CpuSeconds(pid) - cpu) * 1000 / seconds};
}

// A server folder, and a runtime folder of the service's own for its local socket, so that the
// bench never lays a socket into the caller's session.
class ServerFolder {
  public:
    ServerFolder() {
        char name[] = "/tmp/tolvar-bench-XXXXXX";
        path_ = mkdtemp(name);
        std::filesystem::create_symlink(std::string(TOLVAR_BIN_DIR) + "/eserver-sim",
                                        path_ + "/eserver-sim");
        std::ofstream(path_ + "/tolvar.ini") << "[Control]\r\nserverExe=eserver-sim\r\n";
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all);
    }
    ~ServerFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }
    std::string Runtime() const { return path_ + "/run"; }

  private:
    std::string path_;
};

constexpr auto kSettle = std::chrono::seconds(2);

void BM_SleepingProcess(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = Spawn({"/bin/sleep", "100000"}, "/");
        std::this_thread::sleep_for(kSettle);
        const Idle idle = Measure(pid);
        End(pid, SIGKILL);
        state.counters["wakeups/s"] = idle.wakeups;
        state.counters["CPU ms/s"] = idle.cpuMs;
    }
}

void BM_StandInAlone(benchmark::State& state) {
    for (auto _ : state) {
        ServerFolder folder;
        const pid_t pid = Spawn({folder.Path() + "/eserver-sim"}, folder.Path());
        std::this_thread::sleep_for(kSettle);
        const Idle idle = Measure(pid);
        End(pid, SIGKILL);
        state.counters["wakeups/s"] = idle.wakeups;
        state.counters["CPU ms/s"] = idle.cpuMs;
    }
}

void BM_ServiceWithStandIn(benchmark::State& state) {
    for (auto _ : state) {
        ServerFolder folder;
        const pid_t pid =
            Spawn({std::string(TOLVAR_BIN_DIR) + "/tolvard", folder.Path()}, folder.Path(),
                  {"NOTIFY_SOCKET=", "WATCHDOG_USEC=", "DISPLAY=", "WAYLAND_DISPLAY=",
                   "RUNTIME_DIRECTORY=", "XDG_RUNTIME_DIR=" + folder.Runtime(),
                   // The API listens, as deployed, on a port of its own choice.
                   "TOLVARD_LISTEN=127.0.0.1:0"});
        std::this_thread::sleep_for(kSettle);
        const pid_t server = ChildNamed(pid, "eserver-sim");
        const long long serverSwitches = server > 0 ? Switches(server) : 0;
        const Idle idle = Measure(pid);
        const double seconds = std::chrono::duration<double>(Span()).count();
        state.counters["wakeups/s"] = idle.wakeups;
        state.counters["CPU ms/s"] = idle.cpuMs;
        state.counters["stand-in wakeups/s"] =
            server > 0 ? static_cast<double>(Switches(server) - serverSwitches) / seconds : -1;
        const long long rss = StatusKb(pid, "VmRSS");
        state.counters["RSS KiB"] = static_cast<double>(rss);
        state.counters["anon KiB"] = static_cast<double>(StatusKb(pid, "RssAnon"));
        End(pid, SIGTERM);
        // The minimal program right after, so that both met the same machine.
        const pid_t minimal = Spawn({std::string(TOLVAR_BIN_DIR) + "/bench_minimal_core"}, "/");
        std::this_thread::sleep_for(kSettle);
        const long long minimalRss = StatusKb(minimal, "VmRSS");
        End(minimal, SIGKILL);
        state.counters["RSS ratio"] =
            minimalRss > 0 ? static_cast<double>(rss) / static_cast<double>(minimalRss) : -1;
    }
}

void BM_MinimalCoreApplication(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = Spawn({std::string(TOLVAR_BIN_DIR) + "/bench_minimal_core"}, "/");
        std::this_thread::sleep_for(kSettle);
        state.counters["RSS KiB"] = static_cast<double>(StatusKb(pid, "VmRSS"));
        state.counters["anon KiB"] = static_cast<double>(StatusKb(pid, "RssAnon"));
        End(pid, SIGKILL);
    }
}

BENCHMARK(BM_SleepingProcess)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StandInAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ServiceWithStandIn)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MinimalCoreApplication)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
