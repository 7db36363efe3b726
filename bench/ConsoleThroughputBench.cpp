// How fast eserver's standard output reaches the collected output, beside QProcess reading the
// very same child in the same run. Reports; never fails.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/ServerSession.h"

namespace {

constexpr long long kBytes = 100LL * 1024 * 1024;

class SilentUi : public tolvar::SessionUi {
  public:
    void ShowErrorText(const std::string&, std::stop_token) override {}
    void DeliverOutput(const tolvar::ReceiverHandle&, const std::string&,
                       std::stop_token) override {}
    void RunStoppingDialog(const std::function<bool()>&) override {}
    void CloseStoppingDialog() override {}
    void ShowApplicationMessage(const std::string&) override {}
};

// Counts what reaches the collected output, so the run is checked to be complete.
class CountingSession : public tolvar::ServerSession {
  public:
    using ServerSession::ServerSession;
    ~CountingSession() override { Close(); }
    long long Bytes() const { return bytes_.load(); }

  protected:
    void OnChildStdOut(const std::string& text) override {
        bytes_ += static_cast<long long>(text.size());
        ServerSession::OnChildStdOut(text);
    }

  private:
    std::atomic<long long> bytes_{0};
};

std::string MakeWriterScript() {
    std::string dir = std::filesystem::temp_directory_path().string() + "/tolvar-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::abort();
    }
    std::string path = dir + "/writer";
    std::ofstream(path)
        << "#!/bin/sh\nyes "
           "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"
           " | head -c "
        << kBytes << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

const std::string& WriterScript() {
    static const std::string path = MakeWriterScript();
    return path;
}

double sessionRate = 0;
double qprocessRate = 0;

void BM_SessionOutput(benchmark::State& state) {
    SilentUi ui;
    for (auto _ : state) {
        CountingSession session(ui, WriterScript());
        auto start = std::chrono::steady_clock::now();
        session.LaunchServer();
        while (session.StdOutOpen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (session.Bytes() != kBytes) {
            state.SkipWithError("not every byte arrived");
        }
        benchmark::DoNotOptimize(session.CollectedOutput().size());
        sessionRate = std::max(sessionRate, static_cast<double>(kBytes) / took.count());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_QProcessOutput(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        auto start = std::chrono::steady_clock::now();
        process.start(QString::fromStdString(WriterScript()), QStringList());
        long long bytes = 0;
        process.waitForStarted(-1);
        while (process.waitForReadyRead(-1)) {
            bytes += process.readAllStandardOutput().size();
        }
        process.waitForFinished(-1);
        bytes += process.readAllStandardOutput().size();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (bytes != kBytes) {
            state.SkipWithError("not every byte arrived");
        }
        qprocessRate = std::max(qprocessRate, static_cast<double>(kBytes) / took.count());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_SessionOutput)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QProcessOutput)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::path(WriterScript()).parent_path());
    if (sessionRate > 0 && qprocessRate > 0) {
        std::printf("best rates: session %.0f MB/s, QProcess %.0f MB/s, ratio %.2f\n",
                    sessionRate / 1e6, qprocessRate / 1e6, sessionRate / qprocessRate);
    }
    return 0;
}
