// How fast a child's standard output reaches the session's collected output and its log, with
// the console page open (shown in its window, taking the lines frame by frame) and closed
// (hidden, as behind another page), beside QProcess and a plain read loop on the same child
// writing the same bytes, in turns in one run, on an X server of the benchmark's own. Each side
// starts the child; it reports when the last byte has arrived, and with the page open also when
// the last line shows (the others show nothing: there both are the same). Reports; never fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "WidgetBenchEnvironment.h"
#include "WriterScript.h"
#include "XDisplay.h"
#include "console/ServerSession.h"
#include "platform/ConsoleView.h"
#include "shell/ConsolePage.h"
#include "shell/QtSessionUi.h"

extern char** environ;

namespace {

constexpr long long kBytes = 100LL * 1024 * 1024;
// What the session asks for its output pipe, and how much its output reader reads at once.
constexpr int kPipeSize = 1024 * 1024;
constexpr std::size_t kSessionRead = 256 * 1024;
// What a plain read loop takes at once: 64 KiB, as much as the system's pipe holds.
constexpr std::size_t kPlainRead = 64 * 1024;

// Counts what reaches the collected output and ends the event loop once all of it is there, so
// the run ends on the last byte, as the other sides do.
class CountingSession : public tolvar::ServerSession {
  public:
    CountingSession(tolvar::SessionUi& ui, const tolvar::ServerExePath& serverExe, QEventLoop& loop)
        : ServerSession(ui, serverExe), loop_(loop) {}
    ~CountingSession() override { Close(); }

    bool All() const { return bytes_.load() == kBytes; }

  protected:
    // The writer writes no NUL, so every byte of a read reaches the log and the collected output.
    void OnChildStdOutRead(std::string_view bytes) override {
        ServerSession::OnChildStdOutRead(bytes);
        const auto size = static_cast<long long>(bytes.size());
        if (bytes_.fetch_add(size) + size == kBytes) {
            QMetaObject::invokeMethod(&loop_, "quit", Qt::QueuedConnection);
        }
    }

  private:
    QEventLoop& loop_;
    std::atomic<long long> bytes_{0};
};

const WriterScript* writer = nullptr;
std::string lastLine;

bool LastLineShown(const tolvar::ConsoleView& view) {
    for (int i = view.LineCount() - 1; i >= 0 && i >= view.LineCount() - 2; --i) {
        if (view.LineText(i) == lastLine) {
            return true;
        }
    }
    return false;
}

// The session reading the child while the window thread turns its event loop, with the console
// page in its window shown or hidden.
tolvar::bench::Sample SessionRun(bool pageOpen) {
    tolvar::QtSessionUi ui;
    const tolvar::ServerExePath serverExe(writer->Path());
    QEventLoop loop;
    CountingSession session(ui, serverExe, loop);
    QWidget window;
    window.resize(600, 500);
    tolvar::ConsolePage page(tolvar::PageContext{&session, nullptr, {}, {}, {}}, &window);
    page.Create();
    page.resize(600, 500);
    page.ShowPage();
    if (!pageOpen) {
        page.HidePage();
    }
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    bool complete = false;
    double lastByte = 0;
    const double seconds = tolvar::bench::Seconds([&] {
        const auto start = std::chrono::steady_clock::now();
        session.LaunchServer();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        lastByte = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        complete = session.All();
        if (complete && pageOpen) {
            // What the user waits for with the page open: the last line in view.
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                if (LastLineShown(*page.View())) {
                    loop.quit();
                }
            });
            check.start(1);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            complete = LastLineShown(*page.View());
        }
    });
    // The session's close sequence (its fixed waits) is not part of the throughput.
    return complete ? tolvar::bench::Sample{lastByte, seconds} : tolvar::bench::Sample{};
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
    return bytes == kBytes ? tolvar::bench::Sample{seconds, seconds} : tolvar::bench::Sample{};
}

// The least a program can do: posix_spawn with the output on a pipe, then read() into one
// buffer of `readSize` until every byte has come. The input is a pipe as well, as for the other
// sides. `pipeSize` 0 keeps the system's pipe; the session's pipe and read size give the anchor
// the same head start on a fast child and the same number of reads that the session takes.
tolvar::bench::Sample PlainRun(int pipeSize, std::size_t readSize) {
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
    if (pipeSize > 0) {
        fcntl(output[0], F_SETPIPE_SZ, pipeSize);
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
        std::vector<char> buffer(readSize);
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
    return bytes == kBytes ? tolvar::bench::Sample{seconds, seconds} : tolvar::bench::Sample{};
}

void BM_ConsoleThroughput(benchmark::State& state) {
    const WriterScript script(kBytes);
    writer = &script;
    {
        std::ifstream in(script.TextPath(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            lastLine = line;
        }
    }
    for (auto _ : state) {
        tolvar::bench::Report(
            state,
            tolvar::bench::Interleave(
                "100 MiB of a child's output, from the start to the last byte read, and "
                "to the last line shown where a page shows it",
                {{"session, console page open", [] { return SessionRun(true); }},
                 {"session, console page closed", [] { return SessionRun(false); }},
                 {"QProcess", QProcessRun},
                 {"read loop", [] { return PlainRun(0, kPlainRead); }},
                 {"read loop, 1 MiB pipe, 64 KiB reads",
                  [] { return PlainRun(kPipeSize, kPlainRead); }},
                 {"read loop, 1 MiB pipe, 256 KiB reads",
                  [] { return PlainRun(kPipeSize, kSessionRead); }}},
                {{"last byte", "ms", 1e3}, {"shown", "ms", 1e3}}, tolvar::bench::Rounds(15)));
    }
    writer = nullptr;
    state.SetBytesProcessed(kBytes);
}

BENCHMARK(BM_ConsoleThroughput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::OwnXServer display;
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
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
