// Switching to the console page while eserver floods: the page is hidden behind another one
// while a child writes 100 MB of lines through the session, and is shown once the log has taken
// two scroll-backs' worth of them. Measured from the switch: the time to the first painted frame
// of the output and how many lines that frame was behind the log, the time until the flood's
// last line shows and until the scroll-back is full, and the window's longest stall meanwhile
// (the lateness of a 5 ms timer). Beside it, in turns in the same run, the same switch with an
// idle server, which is what a page switch costs by itself. Reports; never fails.
// TOLVAR_BENCH_MB changes the amount.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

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

// Notes when a widget has been painted (at the end of the paint pass its first paint event
// began), and calls `onPaint` as that paint begins.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {
        widget->installEventFilter(this);
    }
    bool Painted() const { return painted_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            onPaint_();
            QTimer::singleShot(0, this, [this] { painted_ = true; });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onPaint_;
    bool seen_ = false;
    bool painted_ = false;
};

struct Flood {
    const WriterScript* writer = nullptr;
    std::string lastLine;
};
Flood flood;

// The number that the writer's line holds, -1 for another line.
long long WriterLine(const std::string& text) {
    constexpr char kStart[] = "log: line ";
    constexpr std::size_t kLength = sizeof kStart - 1;
    if (text.compare(0, kLength, kStart) != 0) {
        return -1;
    }
    return std::atoll(text.c_str() + kLength);
}

long long NewestShown(const tolvar::ConsoleView& view) {
    for (int i = view.LineCount() - 1; i >= 0 && i >= view.LineCount() - 2; --i) {
        const long long line = WriterLine(view.LineText(i));
        if (line >= 0) {
            return line;
        }
    }
    return -1;
}

bool LastLineShown(const tolvar::ConsoleView& view) {
    for (int i = view.LineCount() - 1; i >= 0 && i >= view.LineCount() - 2; --i) {
        if (view.LineText(i) == flood.lastLine) {
            return true;
        }
    }
    return false;
}

// Runs the event loop until `done` holds, checked every tick; the longest gap between ticks.
template <class Done>
qint64 TurnUntil(Done&& done, int limitMs) {
    if (done()) {
        return 0;
    }
    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    sinceTick.start();
    ticks.start();
    loop.exec();
    return longestGap;
}

// A window with the console page and another page in its place, as the main window holds them.
tolvar::bench::Sample SwitchRun(bool flooding) {
    tolvar::QtSessionUi ui;
    const tolvar::ServerExePath serverExe(flooding ? flood.writer->Path() : "/bin/cat");
    tolvar::ServerSession session(ui, serverExe);
    QWidget window;
    window.resize(600, 500);
    tolvar::ConsolePage page(tolvar::PageContext{&session, nullptr, {}, {}, {}}, &window);
    page.Create();
    page.resize(600, 500);
    QWidget other(&window);
    other.resize(600, 500);
    page.ShowPage();
    page.HidePage();
    window.show();
    QApplication::processEvents();

    session.LaunchServer();
    const tolvar::OutputLog& log = session.Log();
    const auto full = static_cast<std::uint64_t>(tolvar::OutputLog::kDefaultMaxLines);
    TurnUntil([&] { return !flooding || log.LastNumber() >= 2 * full; }, 60000);
    if (flooding && log.LastNumber() < 2 * full) {
        return {};
    }

    const tolvar::ConsoleView& view = *page.View();
    double behind = 0;
    PaintWatch watch(page.View()->viewport(), [&] {
        if (flooding) {
            const long long newest = WriterLine(log.LinesAfter(log.LastNumber() - 1).at(0).text);
            behind = static_cast<double>(newest - NewestShown(view));
        }
    });
    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    other.hide();
    page.ShowPage();
    qint64 longestGap = sinceSwitch.elapsed();
    longestGap = std::max(longestGap, TurnUntil([&] { return watch.Painted(); }, 60000));
    const double firstPaint = static_cast<double>(sinceSwitch.elapsed()) / 1000;
    if (!watch.Painted()) {
        return {};
    }
    double upToDate = firstPaint;
    double filled = firstPaint;
    if (flooding) {
        longestGap = std::max(longestGap, TurnUntil([&] { return LastLineShown(view); }, 120000));
        upToDate = static_cast<double>(sinceSwitch.elapsed()) / 1000;
        const auto scrollBack = static_cast<int>(tolvar::OutputLog::kDefaultMaxLines);
        longestGap =
            std::max(longestGap, TurnUntil([&] { return view.LineCount() >= scrollBack; }, 120000));
        if (!LastLineShown(view) || view.LineCount() < scrollBack) {
            return {};
        }
        filled = static_cast<double>(sinceSwitch.elapsed()) / 1000;
    }
    const double stall = std::max<double>(0, static_cast<double>(longestGap - kTickMs)) / 1000;
    return {firstPaint, behind, upToDate, filled, stall};
}

void BM_ConsoleSwitch(benchmark::State& state) {
    const WriterScript script(Bytes());
    flood.writer = &script;
    {
        std::ifstream in(script.TextPath(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            flood.lastLine = line;
        }
    }
    for (auto _ : state) {
        tolvar::bench::Report(
            state, tolvar::bench::Interleave("Switch to the console page during " +
                                                 std::to_string(Bytes() / 1000000) +
                                                 " MB of output, from the switch on",
                                             {{"under a flood", [] { return SwitchRun(true); }},
                                              {"idle server", [] { return SwitchRun(false); }}},
                                             {{"first frame", "ms", 1e3},
                                              {"behind the log then", "lines", 1},
                                              {"last line shown", "ms", 1e3},
                                              {"scroll-back full", "ms", 1e3},
                                              {"longest stall", "ms", 1e3}},
                                             tolvar::bench::Rounds(3)));
    }
    flood.writer = nullptr;
}

BENCHMARK(BM_ConsoleSwitch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const tolvar::bench::WidgetBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return tolvar::bench::RunBenchmarks(argc, argv);
}
