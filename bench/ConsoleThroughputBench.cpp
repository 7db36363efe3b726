// How fast a child's standard output reaches the session's collected output, beside QProcess and
// a plain read loop on the same child writing the same bytes, in turns in one run. Each side
// starts the child and is done when the last byte has arrived. Reports; never fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "WriterScript.h"
#include "console/ServerSession.h"

extern char** environ;

namespace {

constexpr long long kBytes = 100LL * 1024 * 1024;

class SilentUi : public tolvar::SessionUi {
  public:
    void ShowErrorText(const std::string&, std::stop_token) override {}
    void DeliverOutput(const tolvar::ReceiverHandle&, const tolvar::ServerAnswer&,
                       std::stop_token) override {}
    void RunStoppingDialog(const std::function<bool()>&) override {}
    void CloseStoppingDialog() override {}
    void ShowApplicationMessage(const std::string&) override {}
};

// Counts what reaches the collected output and tells when all of it is there, so the run ends
// on the last byte, as the other sides do.
class CountingSession : public tolvar::ServerSession {
  public:
    using ServerSession::ServerSession;
    ~CountingSession() override { Close(); }

    // False when the output ended or a minute passed before every byte came.
    bool AwaitAll() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::unique_lock lock(mutex_);
        // The end of the output comes without a notification, so it is looked at now and then.
        while (bytes_ < kBytes && StdOutOpen() && std::chrono::steady_clock::now() < limit) {
            arrived_.wait_for(lock, std::chrono::milliseconds(10));
        }
        return bytes_ == kBytes;
    }

  protected:
    void OnChildStdOut(const std::string& text) override {
        ServerSession::OnChildStdOut(text);
        std::lock_guard lock(mutex_);
        bytes_ += static_cast<long long>(text.size());
        if (bytes_ >= kBytes) {
            arrived_.notify_all();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    long long bytes_ = 0;
};

const WriterScript* writer = nullptr;

tolvar::bench::Sample SessionRun() {
    SilentUi ui;
    const tolvar::ServerExePath serverExe(writer->Path());
    CountingSession session(ui, serverExe);
    bool complete = false;
    const double seconds = tolvar::bench::Seconds([&] {
        session.LaunchServer();
        complete = session.AwaitAll();
    });
    // The session's close sequence (its fixed waits) is not part of the throughput.
    return complete ? tolvar::bench::Sample{seconds} : tolvar::bench::Sample{};
}

tolvar::bench::Sample QProcessRun() {
    QProcess process;
    long long bytes = 0;
    const double seconds = tolvar::bench::Seconds([&] {
        process.start(QString::fromStdString(writer->Path()), QStringList());
        if (!process.waitForStarted(-1)) {
            return;
        }
        while (bytes < kBytes && process.waitForReadyRead(60000)) {
            bytes += process.readAllStandardOutput().size();
        }
    });
    process.waitForFinished(-1);
    return bytes == kBytes ? tolvar::bench::Sample{seconds} : tolvar::bench::Sample{};
}

// The least a program can do: posix_spawn with the output on a pipe, then read() into one
// buffer, as large as the session's reads, until every byte has come. The input is a pipe as
// well, as for the other sides.
tolvar::bench::Sample PlainRun() {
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
    long long bytes = 0;
    pid_t pid = 0;
    const double seconds = tolvar::bench::Seconds([&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const char* path = writer->Path().c_str();
        char* argv[] = {const_cast<char*>(path), nullptr};
        if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0) {
            pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        std::vector<char> buffer(64 * 1024);
        while (pid > 0 && bytes < kBytes) {
            const ssize_t got = read(output[0], buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            bytes += got;
        }
    });
    close(input[1]);
    close(output[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    return bytes == kBytes ? tolvar::bench::Sample{seconds} : tolvar::bench::Sample{};
}

void BM_ConsoleThroughput(benchmark::State& state) {
    const WriterScript script(kBytes);
    writer = &script;
    for (auto _ : state) {
        tolvar::bench::Report(
            state,
            tolvar::bench::Interleave(
                "100 MiB of a child's output, start to last byte",
                {{"ServerSession", SessionRun}, {"QProcess", QProcessRun}, {"read loop", PlainRun}},
                {tolvar::bench::kTimeMs}, tolvar::bench::Rounds(15)));
    }
    writer = nullptr;
    state.SetBytesProcessed(kBytes);
}

BENCHMARK(BM_ConsoleThroughput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv, [](const tolvar::bench::Times&) {
        for (const tolvar::bench::Comparison& comparison : tolvar::bench::Reported()) {
            for (std::size_t side = 0; side < comparison.sides.size(); ++side) {
                const double seconds = comparison.Of(side, 0).median;
                if (seconds > 0) {
                    std::printf("  %s: %.0f MB/s at the median\n", comparison.sides[side].c_str(),
                                kBytes / seconds / 1e6);
                }
            }
        }
    });
}
