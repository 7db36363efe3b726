// eserver's output flood through the service's events socket: the real tolvard with the
// stand-in, ten WebSocket clients on /api/events reading as fast as they can, and 100 MiB of
// the stand-in's filler lines started by POST /api/server/start; from that request to the last
// flood line at each client. Beside it the same flood read by a plain read loop from the
// stand-in's own pipe. The service keeps the whole flood in its log (consoleLines), so every
// client that keeps up gets every line. Per round: each client's time and flood MB/s, the
// clients dropped, the lines a client missed, and tolvard's peak resident memory (VmHWM; a
// fresh tolvard each round). The clients run on the CPUs that TOLVAR_BENCH_LOAD_CPUS names (e.g.
// "10,11"), so that they do not take the measured programs' CPUs. Reports; never fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Boost 1.74's Asio uses std::exchange without including <utility> itself.
#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "EnvironmentWith.h"
#include "Interleaved.h"
#include "TimesReporter.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

constexpr long long kBytes = 100LL * 1024 * 1024;
constexpr long long kFloodLine = 64;  // the stand-in's filler lines
constexpr int kClients = 10;
// Enough lines for the whole flood and the stand-in's start-up lines.
constexpr int kConsoleLines = 2'000'000;
constexpr auto kRoundLimit = 120s;
constexpr std::size_t kPlainRead = 64 * 1024;

// The start of the flood's last line, as the stand-in writes it.
std::string LastFloodLine() {
    char text[32];
    std::snprintf(text, sizeof text, "flood %010lld ", kBytes / kFloodLine - 1);
    return text;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `argv` in `folder` with `settings` in its environment, its output to `output`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
            const std::string& folder, const std::string& output) {
    const std::vector<std::string> environment = tolvar::bench::EnvironmentWith(settings);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(environment);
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

// The number after `marker` in the file once its line is there (within 60 s), or -1.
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

// The status of one request on 127.0.0.1:`port`, the connection closed after its answer.
int Request(int port, const std::string& method, const std::string& path,
            const std::string& header) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    header + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            char piece[4096];
            for (ssize_t got; (got = read(fd, piece, sizeof piece)) > 0;) {
                response.append(piece, static_cast<std::size_t>(got));
            }
        }
    }
    close(fd);
    return response.size() > 12 ? std::atoi(response.c_str() + 9) : 0;
}

// A figure of /proc/<pid>/status in KiB ("VmHWM:", "VmRSS:"), 0 when it is not there.
long StatusKiB(pid_t pid, const std::string& field) {
    const std::string text = ReadText("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = text.find(field);
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + field.size());
}

// The CPUs of TOLVAR_BENCH_LOAD_CPUS for the calling thread ("10,11" or "10-11"), if set.
void MoveToLoadCpus() {
    const char* text = std::getenv("TOLVAR_BENCH_LOAD_CPUS");
    if (text == nullptr || *text == '\0') {
        return;
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (const char* at = text; *at != '\0';) {
        char* end = nullptr;
        const long first = std::strtol(at, &end, 10);
        long last = first;
        if (*end == '-') {
            last = std::strtol(end + 1, &end, 10);
        }
        for (long cpu = first; cpu <= last && cpu >= 0 && cpu < CPU_SETSIZE; ++cpu) {
            CPU_SET(static_cast<int>(cpu), &cpus);
        }
        at = *end == ',' ? end + 1 : end;
        if (end == at && *at != '\0') {
            break;
        }
    }
    pthread_setaffinity_np(pthread_self(), sizeof cpus, &cpus);
}

// One events client: connected and given its hello before the flood starts, then reading every
// message as it comes until the flood's last line is in one.
struct ClientRun {
    double seconds = 0;  // from the start request to the last line; 0 when it never came
    long long bytes = 0;
    long long missed = 0;
    bool dropped = false;
};

class EventsClient {
  public:
    bool Connect(int port, const std::string& authorization) {
        beast::error_code ec;
        socket_.next_layer().connect(
            {net::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port)}, ec);
        if (ec) {
            return false;
        }
        socket_.set_option(
            websocket::stream_base::decorator([authorization](websocket::request_type& request) {
                request.set(beast::http::field::authorization, authorization);
            }));
        socket_.handshake("127.0.0.1:" + std::to_string(port), "/api/events", ec);
        beast::flat_buffer hello;
        if (!ec) {
            socket_.read(hello, ec);
        }
        fd_ = socket_.next_layer().native_handle();
        return !ec;
    }

    // Reads until the message with `last` in its closing lines, or until the socket ends.
    ClientRun ReadFlood(const std::string& last, Clock::time_point start) {
        ClientRun run;
        beast::flat_buffer buffer;
        for (;;) {
            beast::error_code ec;
            const std::size_t size = socket_.read(buffer, ec);
            if (ec) {
                run.dropped = true;
                return run;
            }
            run.bytes += static_cast<long long>(size);
            const auto* data = static_cast<const char*>(buffer.data().data());
            // A lines message ends with its last line, then `],"missed":N,"type":"lines"}`.
            const std::string_view text(data, buffer.size());
            const std::string_view tail =
                text.substr(text.size() - std::min<std::size_t>(text.size(), 160));
            const std::size_t missed = tail.find("\"missed\":");
            if (missed != std::string_view::npos) {
                run.missed += std::atoll(tail.data() + missed + 9);
            }
            if (tail.find(last) != std::string_view::npos) {
                run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
                return run;
            }
            buffer.consume(buffer.size());
        }
    }

    // From another thread, for a round that went over its limit: the reader's read ends.
    void Cut() const {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
        }
    }

  private:
    net::io_context io_;
    websocket::stream<net::ip::tcp::socket> socket_{io_};
    int fd_ = -1;
};

// A scratch folder with the stand-in and a "tolvar.ini" for it, gone with the object.
class ServerFolder {
  public:
    ServerFolder() {
        char name[] = "/tmp/tolvar-bench-events-XXXXXX";
        folder_ = mkdtemp(name) != nullptr ? name : "";
        if (!folder_.empty()) {
            std::filesystem::create_directory(folder_ + "/home");
            std::filesystem::create_symlink(std::string(TOLVAR_BIN_DIR) + "/eserver-sim",
                                            folder_ + "/eserver-sim");
        }
    }
    ~ServerFolder() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;

    const std::string& Path() const { return folder_; }
    // The settings with the stand-in's flood in its own section, or without it.
    void WriteSettings(bool flood) const {
        std::string text =
            "[server]\r\nname=Bench server\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n"
            "consoleLines=" +
            std::to_string(kConsoleLines) + "\r\n[Service]\r\nstatsSeconds=86400\r\n";
        if (flood) {
            text += "[sim]\r\nflood=" + std::to_string(kBytes) + "\r\n";
        }
        WriteText(folder_ + "/tolvar.ini", text);
    }

  private:
    std::string folder_;
};

std::vector<std::string> ServiceEnvironment(const std::string& home) {
    return {"HOME=" + home,   "DISPLAY=",        "WAYLAND_DISPLAY=", "NOTIFY_SOCKET=",
            "WATCHDOG_USEC=", "JOURNAL_STREAM=", "LANG=C.UTF-8",     "TOLVARD_LISTEN=127.0.0.1:0"};
}

struct FloodFigures {
    std::vector<ClientRun> clients;
    long peakKiB = 0;    // tolvard's VmHWM after the flood
    long beforeKiB = 0;  // its VmRSS before it
};

FloodFigures last;  // the latest round's, for the summary

// A fresh tolvard, ten clients on its events socket, then the flood: the round's figures.
tolvar::bench::Sample ServiceRun(const ServerFolder& folder, const std::string& header) {
    FloodFigures figures;
    const std::string log = folder.Path() + "/tolvard.log";
    folder.WriteSettings(false);
    const pid_t tolvard =
        Spawn({std::string(TOLVAR_BIN_DIR) + "/tolvard", folder.Path()},
              ServiceEnvironment(folder.Path() + "/home"), folder.Path() + "/home", log);
    const int port = WaitForNumber(log, "the API listens on http://127.0.0.1:");
    bool ready = port > 0 && WaitForNumber(log, "eserver started: ") >= 0 &&
                 Request(port, "POST", "/api/server/stop", header) == 200;
    // The next start of the stand-in floods.
    folder.WriteSettings(true);
    std::vector<EventsClient> clients(kClients);
    for (EventsClient& client : clients) {
        ready = ready && client.Connect(port, header.substr(header.find(' ') + 1));
    }
    if (!ready) {
        std::fprintf(stderr, "tolvard or its events socket did not start:\n%s\n",
                     ReadText(log).c_str());
    }
    figures.clients.resize(kClients);
    if (ready) {
        figures.beforeKiB = StatusKiB(tolvard, "VmRSS:");
        const std::string lastLine = LastFloodLine();
        std::mutex mutex;
        std::condition_variable wake;
        bool go = false;
        int done = 0;
        Clock::time_point start;
        std::vector<std::thread> readers;
        for (int i = 0; i < kClients; ++i) {
            readers.emplace_back([&, i] {
                MoveToLoadCpus();
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [&] { return go; });
                }
                figures.clients[static_cast<std::size_t>(i)] =
                    clients[static_cast<std::size_t>(i)].ReadFlood(lastLine, start);
                std::lock_guard lock(mutex);
                ++done;
                wake.notify_all();
            });
        }
        {
            std::lock_guard lock(mutex);
            start = Clock::now();
            go = true;
        }
        wake.notify_all();
        if (Request(port, "POST", "/api/server/start", header) != 200) {
            std::fprintf(stderr, "POST /api/server/start failed\n");
        }
        {
            std::unique_lock lock(mutex);
            if (!wake.wait_for(lock, kRoundLimit, [&] { return done == kClients; })) {
                std::fprintf(stderr, "the flood did not reach every client within %lld s\n",
                             static_cast<long long>(kRoundLimit.count()));
                for (const EventsClient& client : clients) {
                    client.Cut();
                }
            }
        }
        for (std::thread& reader : readers) {
            reader.join();
        }
        figures.peakKiB = StatusKiB(tolvard, "VmHWM:");
    }
    if (tolvard > 0) {
        kill(tolvard, SIGTERM);
        waitpid(tolvard, nullptr, 0);
    }
    last = figures;
    std::vector<double> times;
    double dropped = 0;
    double missed = 0;
    for (const ClientRun& client : figures.clients) {
        if (client.seconds > 0) {
            times.push_back(client.seconds);
        }
        dropped += client.dropped ? 1 : 0;
        missed = std::max(missed, static_cast<double>(client.missed));
    }
    // A dropped client is counted, not timed; a round in which none got the flood failed.
    if (times.empty()) {
        return {};
    }
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    const double median = tolvar::bench::SpreadOf(times).median;
    return {*slowest,
            *fastest,
            median,
            static_cast<double>(kBytes) / median / 1e6,
            dropped,
            missed,
            static_cast<double>(figures.peakKiB) / 1024.0};
}

// The least a program can do with the same flood: the stand-in on pipes, started with the same
// settings, and 64 KiB reads of its output until the flood's last line.
tolvar::bench::Sample PlainRun(const ServerFolder& folder) {
    folder.WriteSettings(true);
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        return {};
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return {};
    }
    const std::string lastLine = LastFloodLine();
    std::string tail;
    pid_t pid = 0;
    bool complete = false;
    const double seconds = tolvar::bench::Seconds([&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const std::string path = folder.Path() + "/eserver-sim";
        const std::vector<std::string> argv = {path};
        std::vector<char*> args = Pointers(argv);
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ) != 0) {
            pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        std::vector<char> buffer(kPlainRead);
        while (pid > 0 && !complete) {
            const ssize_t got = read(output[0], buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            // The flood ends the stand-in's output until a command comes: its last line is the
            // end of the last read.
            tail.append(buffer.data(), static_cast<std::size_t>(got));
            if (tail.size() > 2 * kFloodLine) {
                tail.erase(0, tail.size() - 2 * kFloodLine);
            }
            complete = tail.size() >= kFloodLine &&
                       tail.compare(tail.size() - kFloodLine, lastLine.size(), lastLine) == 0;
        }
    });
    close(input[1]);
    close(output[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    if (!complete) {
        return {};
    }
    return {seconds, seconds, seconds, static_cast<double>(kBytes) / seconds / 1e6, 0, 0, 0};
}

void BM_EventsFlood(benchmark::State& state) {
    const ServerFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    folder.WriteSettings(false);
    const std::string tokenFile = folder.Path() + "/token";
    const pid_t maker =
        Spawn({std::string(TOLVAR_BIN_DIR) + "/tolvard", "--new-token", "bench", folder.Path()},
              ServiceEnvironment(folder.Path() + "/home"), folder.Path(), tokenFile);
    waitpid(maker, nullptr, 0);
    std::string token = ReadText(tokenFile);
    token = token.substr(0, token.find('\n'));
    const std::string header = "Authorization: Bearer " + token;
    for (auto _ : state) {
        tolvar::bench::Report(
            state,
            tolvar::bench::Interleave(
                "100 MiB of the stand-in's output, from its start to the flood's last line: "
                "at each of " +
                    std::to_string(kClients) + " events sockets of tolvard, and read from its pipe",
                {{"events socket, " + std::to_string(kClients) + " clients",
                  [&] { return ServiceRun(folder, header); }},
                 {"read loop on the stand-in's pipe", [&] { return PlainRun(folder); }}},
                {{"last client", "ms", 1e3},
                 {"first client", "ms", 1e3},
                 {"median client", "ms", 1e3},
                 {"median client", "MB/s", 1},
                 {"dropped", "clients", 1},
                 {"missed", "lines", 1},
                 {"tolvard peak RSS", "MiB", 1}},
                tolvar::bench::Rounds(5)));
    }
    state.SetBytesProcessed(kBytes);
}

BENCHMARK(BM_EventsFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        std::printf(
            "\nThe last round's clients (time to the last line, flood MB/s, received "
            "MB):\n");
        for (std::size_t i = 0; i < last.clients.size(); ++i) {
            const ClientRun& client = last.clients[i];
            std::printf(
                "  client %zu: %s%.0f ms, %.0f MB/s, %.0f MB%s\n", i + 1,
                client.dropped ? "dropped after " : "", client.seconds * 1e3,
                client.seconds > 0 ? static_cast<double>(kBytes) / client.seconds / 1e6 : 0.0,
                static_cast<double>(client.bytes) / 1e6, client.missed > 0 ? ", lines missed" : "");
        }
        std::printf("  tolvard: %.1f MiB resident before the flood, %.1f MiB at its peak\n",
                    static_cast<double>(last.beforeKiB) / 1024.0,
                    static_cast<double>(last.peakKiB) / 1024.0);
    });
}
