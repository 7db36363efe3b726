// The main window fits the screen it opens on, at every density: its frame lies within the
// screen's available area, so does its least size, and where the pages need more room than
// that the page area scrolls so that every control can still be reached. Each case runs the
// window in a process of its own (tolvar_screen_fit_probe), as the screen and the scale are
// fixed once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/RunProgram.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"

namespace tolvar {
namespace {

struct Screen {
    const char* scale;  // QT_SCALE_FACTOR
    int width;          // device pixels
    int height;
    bool scrollsAcross;  // the pages need more room than the screen has, that way
    bool scrollsDown;
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.width << "x" << screen.height << " at " << screen.scale;
}

// The window's least size is 729x547 at 100 %; a 1366x768 screen at 200 % holds 683x384.
const Screen kScreens[] = {
    {"1", 1920, 1080, false, false}, {"1.5", 1920, 1080, false, false},
    {"2", 1920, 1080, false, true},  {"1", 1366, 768, false, false},
    {"1.5", 1366, 768, false, true}, {"2", 1366, 768, true, true},
};

// One probe run's report.
struct Report {
    QRect available;
    QRect frame;
    QSize minimum;
    QSize size;
    bool scrollsAcross = false;
    bool scrollsDown = false;
    int reached = -1;
    int wheeled = -1;  // how far a turn of the wheel moved the page down
    std::string unreached;
};

QRect ReadRect(std::istringstream& line) {
    int x = 0, y = 0, w = 0, h = 0;
    char comma = 0, by = 0;
    line >> x >> comma >> y >> w >> by >> h;
    return {x, y, w, h};
}

Report Read(const std::string& output) {
    Report report;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        std::istringstream line(text);
        std::string key;
        line >> key;
        if (key == "available") {
            report.available = ReadRect(line);
        } else if (key == "frame") {
            report.frame = ReadRect(line);
        } else if (key == "minimum" || key == "size") {
            std::istringstream sized("0,0 " + text.substr(key.size() + 1));
            (key == "size" ? report.size : report.minimum) = ReadRect(sized).size();
        } else if (key == "scrollbars") {
            int across = 0, down = 0;
            line >> across >> down;
            report.scrollsAcross = across != 0;
            report.scrollsDown = down != 0;
        } else if (key == "wheel") {
            line >> report.wheeled;
        } else if (key == "reached") {
            line >> report.reached;
        } else if (key == "unreached") {
            report.unreached += text + "\n";
        }
    }
    return report;
}

std::string Name(const ::testing::TestParamInfo<Screen>& info) {
    std::string scale = info.param.scale;
    for (char& c : scale) {
        c = c == '.' ? '_' : c;
    }
    return "Scale" + scale + "On" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class ScreenFitTest : public ::testing::TestWithParam<Screen> {
  protected:
    test::TempDir dir_;
};

TEST_P(ScreenFitTest, TheWindowFitsTheScreenAndEveryControlCanBeReached) {
    const Screen& screen = GetParam();
    const std::string config = dir_.File("screens.json");
    test::WriteFile(config, "{\"screens\": [{\"name\": \"probe\", \"x\": 0, \"y\": 0, \"width\": " +
                                std::to_string(screen.width) +
                                ", \"height\": " + std::to_string(screen.height) +
                                ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
    const test::TempDir config_home;
    const test::ProgramRun run = test::RunProgram(
        {test::BinDir() + "/tolvar_screen_fit_probe"},
        {"QT_QPA_PLATFORM=offscreen:configfile=" + config,
         "QT_SCALE_FACTOR=" + std::string(screen.scale), "XDG_CONFIG_HOME=" + config_home.Path(),
         "LANG=C.UTF-8", "LANGUAGE=", "LC_ALL="});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::printf("%s", run.output.c_str());
    const Report report = Read(run.output);
    ASSERT_FALSE(report.available.isEmpty()) << run.output;

    EXPECT_TRUE(report.available.contains(report.frame)) << run.output;
    const QSize frameExtra = report.frame.size() - report.size;
    EXPECT_LE(report.minimum.width() + frameExtra.width(), report.available.width());
    EXPECT_LE(report.minimum.height() + frameExtra.height(), report.available.height());
    EXPECT_EQ(report.scrollsAcross, screen.scrollsAcross) << run.output;
    EXPECT_EQ(report.scrollsDown, screen.scrollsDown) << run.output;
    EXPECT_EQ(report.unreached, "");
    EXPECT_GT(report.reached, 100) << "the walk saw the pages' controls";
    if (screen.scrollsDown) {
        EXPECT_GT(report.wheeled, 0);
    } else {
        EXPECT_EQ(report.wheeled, 0);
    }

    if (std::string(screen.scale) == "1") {
        // Where the pages fit, the window opens at their least size, as it always did; the
        // window here is on a screen that holds it, at the same scale.
        RecordingPresenter boxes;
        test::ScopedLocalizer localizer(true);
        const test::CurrentDir inDir(dir_.Path());
        ServerExePath serverExe{test::SimDir::SimPath()};
        MainDialog window(serverExe);
        window.Create();
        EXPECT_EQ(report.size, window.minimumSize());
        EXPECT_EQ(report.minimum, window.minimumSize());
        window.RequestClose();
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, ScreenFitTest, ::testing::ValuesIn(kScreens), Name);

}  // namespace
}  // namespace tolvar
