// The service's API under load: GET /api/state and GET /api/clients of the real tolvard with the
// stand-in at 5,000 clients, driven by wrk on loopback, requests per second and the median and
// 99th percentile latency; beside bench_static_body, the same HTTP listener (HttpService)
// answering a fixed body of the same size, under the same load. wrk runs on the CPUs that
// TOLVAR_BENCH_LOAD_CPUS names (e.g. "10,11"), so the load generator does not take the
// measured programs' CPUs; tolvard and the anchor run where this program runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "EnvironmentWith.h"
#include "Interleaved.h"
#include "TimesReporter.h"

namespace {

using namespace std::chrono_literals;
using tolvar::bench::Metric;
using tolvar::bench::Sample;
using tolvar::bench::Side;

constexpr int kClients = 5000;
// The session's answer watch looks at an answer first 500 ms after its command: the least an
// /api/clients request can take, whatever the service does.
constexpr double kAnswerWaitS = 0.5;

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Starts `argv` in `folder` with `settings` in its environment, its output to `output`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
            const std::string& folder, const std::string& output) {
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
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

// The number after `marker` in the file once its line is there (within 60 s; 0 when no number
// follows), or -1.
int WaitForNumber(const std::string& path, const std::string& marker) {
    for (int i = 0; i < 6000; ++i) {
        const std::string text = ReadText(path);
        const std::size_t at = text.find(marker);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            return std::atoi(text.c_str() + at + marker.size());
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// The body of one GET on 127.0.0.1:`port`, the connection closed by the server after it.
std::string Get(int port, const std::string& path, const std::string& header) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + header +
                                    "\r\nConnection: close\r\n\r\n";
        if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            char piece[65536];
            for (ssize_t got; (got = read(fd, piece, sizeof piece)) > 0;) {
                response.append(piece, static_cast<std::size_t>(got));
            }
        }
    }
    close(fd);
    const std::size_t body = response.find("\r\n\r\n");
    return response.rfind("HTTP/1.1 200", 0) == 0 && body != std::string::npos
               ? response.substr(body + 4)
               : std::string();
}

// A time of wrk's ("1.23ms", "456.00us", "1.50s") in seconds, or -1.
double WrkSeconds(const std::string& text) {
    const double value = std::atof(text.c_str());
    if (text.ends_with("us")) {
        return value * 1e-6;
    }
    if (text.ends_with("ms")) {
        return value * 1e-3;
    }
    if (text.ends_with("m")) {
        return value * 60;
    }
    if (text.ends_with("s")) {
        return value;
    }
    return -1;
}

struct Load {
    Load(int connectionCount, int threadCount, int span)
        : connections(connectionCount), threads(threadCount), seconds(span) {}
    int connections = 1;
    int threads = 1;
    int seconds = 3;
    std::string script;  // a wrk script that makes the request, or the URL's GET
};

// wrk against `url` for the load's span: {p50 s, p99 s, requests/s}, empty when it failed or
// a request was answered with anything but 2xx/3xx or not at all.
Sample RunWrk(const std::string& folder, const std::string& url, const std::string& header,
              const Load& load) {
    std::vector<std::string> argv;
    if (const char* cpus = std::getenv("TOLVAR_BENCH_LOAD_CPUS"); cpus != nullptr && *cpus) {
        argv = {"taskset", "-c", cpus};
    }
    argv.insert(argv.end(), {"wrk", "--latency", "-t", std::to_string(load.threads), "-c",
                             std::to_string(load.connections), "-d",
                             std::to_string(load.seconds) + "s", "--timeout", "30s"});
    if (!header.empty()) {
        argv.insert(argv.end(), {"-H", header});
    }
    if (!load.script.empty()) {
        argv.insert(argv.end(), {"-s", load.script});
    }
    argv.push_back(url);
    const std::string output = folder + "/wrk.txt";
    const pid_t pid = Spawn(argv, {}, folder, output);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "wrk failed:\n%s\n", ReadText(output).c_str());
        return {};
    }
    const std::string text = ReadText(output);
    std::smatch p50;
    std::smatch p99;
    std::smatch rate;
    if (text.find("Non-2xx") != std::string::npos ||
        text.find("Socket errors") != std::string::npos ||
        !std::regex_search(text, p50, std::regex(R"(\n\s+50%\s+(\S+))")) ||
        !std::regex_search(text, p99, std::regex(R"(\n\s+99%\s+(\S+))")) ||
        !std::regex_search(text, rate, std::regex(R"(Requests/sec:\s+(\S+))"))) {
        std::fprintf(stderr, "wrk's answer:\n%s\n", text.c_str());
        return {};
    }
    return {WrkSeconds(p50[1]), WrkSeconds(p99[1]), std::atof(rate[1].str().c_str())};
}

const std::vector<Metric> kMetrics = {{"p50", "ms", 1e3}, {"p99", "ms", 1e3}, {"rate", "req/s", 1}};

// tolvard with the stand-in at 5,000 clients and its API on a port of its choice, a token for
// the load, and the two answers' bodies for the anchors, all in a scratch folder that goes with
// it.
class Service {
  public:
    Service() {
        char name[] = "/tmp/tolvar-bench-api-XXXXXX";
        folder_ = mkdtemp(name) != nullptr ? name : "";
        if (folder_.empty()) {
            return;
        }
        std::filesystem::create_directory(folder_ + "/home");
        std::filesystem::create_symlink(std::string(TOLVAR_BIN_DIR) + "/eserver-sim",
                                        folder_ + "/eserver-sim");
        // No statistics timer during the run: its "g" would take the console's turn from the
        // measured requests now and then.
        WriteText(folder_ + "/tolvar.ini",
                  "[server]\r\nname=Bench server\r\n[Control]\r\nserverExe=eserver-sim\r\n"
                  "stay=0\r\n[Service]\r\nstatsSeconds=86400\r\n");
        const std::vector<std::string> settings = {
            "HOME=" + folder_ + "/home",
            "DISPLAY=",
            "WAYLAND_DISPLAY=",
            "NOTIFY_SOCKET=",
            "WATCHDOG_USEC=",
            "JOURNAL_STREAM=",
            "LANG=C.UTF-8",
            "TOLVARD_LISTEN=127.0.0.1:0",
            "TOLVAR_SIM_CLIENTS=" + std::to_string(kClients)};
        const pid_t maker =
            Spawn({std::string(TOLVAR_BIN_DIR) + "/tolvard", "--new-token", "bench", folder_},
                  settings, folder_, folder_ + "/token");
        int status = 0;
        waitpid(maker, &status, 0);
        std::string token = ReadText(folder_ + "/token");
        token = token.substr(0, token.find('\n'));
        header_ = "Authorization: Bearer " + token;
        WriteText(folder_ + "/vc.lua",
                  "wrk.method = \"POST\"\n"
                  "wrk.body = '{\"command\": \"vc\"}'\n"
                  "wrk.headers[\"Content-Type\"] = \"application/json\"\n");
        tolvard_ = Spawn({std::string(TOLVAR_BIN_DIR) + "/tolvard", folder_}, settings,
                         folder_ + "/home", folder_ + "/tolvard.log");
        port_ = WaitForNumber(folder_ + "/tolvard.log", "the API listens on http://127.0.0.1:");
        if (port_ <= 0 || WaitForNumber(folder_ + "/tolvard.log", "eserver started: ") < 0) {
            std::fprintf(stderr, "tolvard did not start:\n%s\n",
                         ReadText(folder_ + "/tolvard.log").c_str());
            port_ = 0;
        }
    }
    ~Service() {
        End(tolvard_);
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool Ready() const { return port_ > 0; }
    const std::string& Folder() const { return folder_; }
    const std::string& Header() const { return header_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string Body(const std::string& path) const { return Get(port_, path, header_); }

  private:
    std::string folder_;
    std::string header_;
    pid_t tolvard_ = -1;
    int port_ = 0;
};

// bench_static_body serving `body` from a file, for as long as it lives.
class StaticServer {
  public:
    StaticServer(const std::string& folder, const std::string& name, const std::string& body) {
        WriteText(folder + "/" + name, body);
        const std::string log = folder + "/" + name + ".log";
        pid_ = Spawn({std::string(TOLVAR_BIN_DIR) + "/bench_static_body", folder + "/" + name}, {},
                     folder, log);
        port_ = WaitForNumber(log, "listening on ");
    }
    ~StaticServer() { End(pid_); }
    StaticServer(const StaticServer&) = delete;
    StaticServer& operator=(const StaticServer&) = delete;

    bool Ready() const { return port_ > 0 && !Get(port_, "/", "").empty(); }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

Service& TheService() {
    static Service service;
    return service;
}

// The route's answer under `load`, beside the anchor's fixed body of the same size.
void Compare(benchmark::State& state, const std::string& path, const std::string& title,
             const Load& load, bool withCommand = false) {
    Service& service = TheService();
    if (!service.Ready()) {
        state.SkipWithError("tolvard did not start");
        return;
    }
    const std::string body = service.Body(path);
    if (body.empty()) {
        state.SkipWithError("no answer to the route");
        return;
    }
    StaticServer anchor(service.Folder(), "body" + std::to_string(body.size()), body);
    if (!anchor.Ready()) {
        state.SkipWithError("bench_static_body did not start");
        return;
    }
    std::vector<Side> sides = {
        Side{"GET " + path,
             [&] { return RunWrk(service.Folder(), service.Url(path), service.Header(), load); }},
        Side{"the same bytes from bench_static_body",
             [&] { return RunWrk(service.Folder(), anchor.Url(path), "", load); }}};
    if (withCommand) {
        // The same console command with its answer text as it stands: the same turn and the same
        // wait for the answer's end, without the parse into rows and their JSON.
        Load command = load;
        command.script = service.Folder() + "/vc.lua";
        sides.insert(sides.begin() + 1, Side{"POST /api/command vc", [&service, command] {
                                                 return RunWrk(service.Folder(),
                                                               service.Url("/api/command"),
                                                               service.Header(), command);
                                             }});
    }
    for (auto _ : state) {
        const auto comparison =
            tolvar::bench::Interleave(title + " (" + std::to_string(body.size()) + " bytes, " +
                                          std::to_string(load.connections) + " connection(s), " +
                                          std::to_string(load.seconds) + " s of wrk a round)",
                                      sides, kMetrics, tolvar::bench::Rounds(3));
        tolvar::bench::Report(state, comparison);
    }
}

void BM_ApiState(benchmark::State& state) {
    // The network thread takes the request and the event loop answers it: a few clients at once
    // show both at work.
    Compare(state, "/api/state", "GET /api/state", Load(8, 2, 3));
}

void BM_ApiClients(benchmark::State& state) {
    // Every console command takes its turn, so clients at once would only queue behind each
    // other: one connection shows what one request costs.
    const std::string title = "GET /api/clients at " + std::to_string(kClients) + " clients";
    Compare(state, "/api/clients", title, Load(1, 1, 10), true);
}

BENCHMARK(BM_ApiState)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApiClients)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        for (const auto& comparison : tolvar::bench::Reported()) {
            if (comparison.title.find("/api/clients") == std::string::npos ||
                !comparison.error.empty() || comparison.sides.size() < 3) {
                continue;
            }
            // Round by round: the clients route beyond the plain command's time, which holds the
            // same console turn and answer watch. The medians only: with one request at a time
            // for seconds, a round's 99th percentile is its slowest request or two.
            std::vector<double> beyond;
            const auto& route = comparison.samples[0][0];
            const auto& command = comparison.samples[1][0];
            for (std::size_t round = 0; round < route.size() && round < command.size(); ++round) {
                beyond.push_back(route[round] - command[round]);
            }
            const auto p50 = comparison.Of(0, 0);
            const auto p99 = comparison.Of(0, 1);
            std::printf(
                "\n/api/clients beyond the answer watch's first look (%.0f ms after the "
                "command): p50 %.1f ms, p99 %.1f ms\n",
                kAnswerWaitS * 1e3, (p50.median - kAnswerWaitS) * 1e3,
                (p99.median - kAnswerWaitS) * 1e3);
            std::printf(
                "/api/clients beyond POST /api/command vc (the same turn and wait): p50 "
                "%.1f ms\n",
                tolvar::bench::SpreadOf(beyond).median * 1e3);
        }
    });
}
