// A flood of eserver output into the console page: 100 MB of lines from a child, through the
// session and its log, shown by the page that updates once a frame, beside the same lines given
// to a QPlainTextEdit one appendPlainText call per line, in turns in one run. Besides the time
// until the last line shows, each side reports the window's longest stall: the lateness of a
// 5 ms timer while it works (for the baseline, which never returns to the event loop, its whole
// time). Reports; never fails. TOLVAR_BENCH_MB changes the amount.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "WidgetBenchEnvironment.h"
#include "WriterScript.h"
#include "console/OutputLog.h"
#include "console/ServerSession.h"
#include "platform/ConsoleView.h"
#include "shell/ConsolePage.h"
#include "shell/QtSessionUi.h"
#include "system/QtText.h"

namespace {

constexpr int kTickMs = 5;

long long Bytes() {
    const char* text = std::getenv("TOLVAR_BENCH_MB");
    const long long megabytes = text != nullptr ? std::atoll(text) : 0;
    return (megabytes > 0 ? megabytes : 100) * 1000 * 1000 / WriterScript::kLine *
           WriterScript::kLine;
}

const WriterScript* writer = nullptr;
std::string lastLine;

// The child's last line is the view's last one, or the one before the note of its end.
bool LastLineShown(const tolvar::ConsoleView& view) {
    QTextBlock block = view.document()->lastBlock();
    for (int i = 0; i < 2 && block.isValid(); ++i, block = block.previous()) {
        if (tolvar::ToStdString(block.text()) == lastLine) {
            return true;
        }
    }
    return false;
}

tolvar::bench::Sample PageRun() {
    tolvar::QtSessionUi ui;
    const tolvar::ServerExePath serverExe(writer->Path());
    tolvar::ServerSession session(ui, serverExe);
    tolvar::ConsolePage page(tolvar::PageContext{&session, nullptr, {}, {}, {}});
    page.Create();
    page.ShowPage();
    page.resize(600, 500);
    page.show();
    QApplication::processEvents();

    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        if (LastLineShown(*page.View())) {
            loop.quit();
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    bool shown = false;
    const double seconds = tolvar::bench::Seconds([&] {
        session.LaunchServer();
        sinceTick.start();
        ticks.start();
        loop.exec();
        shown = LastLineShown(*page.View());
    });
    ticks.stop();
    const double stall = std::max<double>(0, static_cast<double>(longestGap - kTickMs)) / 1000;
    return shown ? tolvar::bench::Sample{seconds, stall} : tolvar::bench::Sample{};
}

tolvar::bench::Sample AppendPerLineRun() {
    std::vector<QString> lines;
    {
        std::ifstream in(writer->TextPath(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(QString::fromStdString(line));
        }
    }
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setMaximumBlockCount(static_cast<int>(tolvar::OutputLog::kDefaultMaxLines));
    edit.resize(600, 500);
    edit.show();
    QApplication::processEvents();
    const double seconds = tolvar::bench::Seconds([&] {
        for (const QString& line : lines) {
            edit.appendPlainText(line);
        }
        QApplication::processEvents();  // lay out and paint what came
    });
    return {seconds, seconds};
}

void BM_ConsoleFlood(benchmark::State& state) {
    const WriterScript script(Bytes());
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
                std::to_string(Bytes() / 1000000) +
                    " MB of output into the console page, start to last line shown",
                {{"console page", PageRun}, {"appendPlainText per line", AppendPerLineRun}},
                {tolvar::bench::kTimeMs, {"longest stall", "ms", 1e3}}, tolvar::bench::Rounds(3)));
    }
    writer = nullptr;
}

BENCHMARK(BM_ConsoleFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
