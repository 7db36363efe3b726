// A flood of eserver output into the console page: 100 MB of lines from a child, through the
// session and its log, shown by the page, beside the plain way of showing a child's output (a
// QProcess whose every read goes to a bounded QPlainTextEdit with one appendPlainText call on
// the event loop), and beside the same page with an idle server, in turns in one run, on an X
// server. Each side reports the time until the child's last line shows, until the scroll-back
// is full (the same moment for the plain way), and the window's longest stall and its 99th
// percentile, measured from outside: another X client pings the window every few milliseconds
// (_NET_WM_PING) and times the answer, which the window thread gives when it gets to its
// events. Reports; never fails. TOLVAR_BENCH_MB changes the amount.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "TimesReporter.h"
#include "WidgetBenchEnvironment.h"
#include "WriterScript.h"
#include "XDisplay.h"
#include "console/OutputLog.h"
#include "console/ServerSession.h"
#include "platform/ConsoleView.h"
#include "shell/ConsolePage.h"
#include "shell/QtSessionUi.h"
#include "system/QtText.h"

namespace {

using tolvar::bench::PingProbe;

constexpr int kCheckMs = 5;
constexpr int kLimitMs = 300000;
constexpr auto kIdleSpan = std::chrono::seconds(2);
const auto kScrollBack = static_cast<int>(tolvar::OutputLog::kDefaultMaxLines);

long long Bytes() {
    const char* text = std::getenv("TOLVAR_BENCH_MB");
    const long long megabytes = text != nullptr ? std::atoll(text) : 0;
    return (megabytes > 0 ? megabytes : 100) * 1000 * 1000 / WriterScript::kLine *
           WriterScript::kLine;
}

const WriterScript* writer = nullptr;
std::string lastLine;

// Turns the event loop until `done` holds, looking every few milliseconds.
void TurnUntil(const std::function<bool()>& done, int limitMs) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    check.setInterval(kCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
}

// Shows `window` and waits until it is on the screen and painted.
xcb_window_t ShowOnScreen(QWidget& window) {
    window.resize(600, 500);
    window.show();
    TurnUntil(
        [&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); },
        10000);
    TurnUntil([] { return false; }, 100);
    return static_cast<xcb_window_t>(window.winId());
}

// The child's last line is the view's last one, or the one before the note of its end.
bool LastLineShown(const tolvar::ConsoleView& view) {
    for (int i = view.LineCount() - 1; i >= 0 && i >= view.LineCount() - 2; --i) {
        if (view.LineText(i) == lastLine) {
            return true;
        }
    }
    return false;
}

tolvar::bench::Sample Stalls(double lastShown, double full, const std::vector<double>& pings) {
    if (pings.empty()) {
        return {};
    }
    return {lastShown, full, PingProbe::Worst(pings) / 1000,
            PingProbe::Percentile(pings, 0.99) / 1000};
}

tolvar::bench::Sample PageRun(bool flooding) {
    tolvar::QtSessionUi ui;
    const tolvar::ServerExePath serverExe(flooding ? writer->Path() : "/bin/cat");
    tolvar::ServerSession session(ui, serverExe);
    tolvar::ConsolePage page(tolvar::PageContext{&session, nullptr, {}, {}, {}});
    page.Create();
    page.ShowPage();
    PingProbe probe(ShowOnScreen(page));
    const tolvar::ConsoleView& view = *page.View();

    QElapsedTimer clock;
    probe.Start();
    clock.start();
    session.LaunchServer();
    double lastShown = 0;
    double full = 0;
    if (flooding) {
        TurnUntil([&] { return LastLineShown(view); }, kLimitMs);
        lastShown = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        TurnUntil([&] { return view.LineCount() >= kScrollBack; }, kLimitMs);
        full = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!LastLineShown(view) || view.LineCount() < kScrollBack) {
            return {};
        }
    } else {
        TurnUntil([] { return false; }, static_cast<int>(kIdleSpan.count() * 1000));
    }
    return Stalls(lastShown, full, probe.Stop());
}

// The plain way: every read of the child's output, cut at its last line feed, goes to the view
// in one appendPlainText call.
tolvar::bench::Sample PlainRun() {
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit.setMaximumBlockCount(kScrollBack);
    PingProbe probe(ShowOnScreen(edit));

    QProcess process;
    QByteArray open;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        open += process.readAllStandardOutput();
        const qsizetype end = open.lastIndexOf('\n');
        if (end < 0) {
            return;
        }
        edit.appendPlainText(QString::fromUtf8(open.constData(), end));
        open.remove(0, end + 1);
    });
    QElapsedTimer clock;
    probe.Start();
    clock.start();
    process.start(QString::fromStdString(writer->Path()), QStringList());
    const auto shown = [&] {
        return edit.document()->lastBlock().text().toStdString() == lastLine;
    };
    TurnUntil(shown, kLimitMs);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const std::vector<double> pings = probe.Stop();
    process.waitForFinished(-1);
    return shown() ? Stalls(seconds, seconds, pings) : tolvar::bench::Sample{};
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
            state, tolvar::bench::Interleave(
                       std::to_string(Bytes() / 1000000) +
                           " MB of output into a console view, from the start of the child; "
                           "stalls from outside by X pings",
                       {{"console page", [] { return PageRun(true); }},
                        {"QProcess + appendPlainText", PlainRun},
                        {"console page, idle server", [] { return PageRun(false); }}},
                       {{"last line shown", "ms", 1e3},
                        {"scroll-back full", "ms", 1e3},
                        {"longest stall", "ms", 1e3},
                        {"p99 stall", "ms", 1e3}},
                       tolvar::bench::Rounds(3)));
    }
    writer = nullptr;
}

BENCHMARK(BM_ConsoleFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::OwnXServer display;
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
