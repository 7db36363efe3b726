// The program's window on a Wayland compositor (weston, headless, its own): with no
// notification area a minimize leaves the window where a second start finds it, the second start
// puts it back on the screen, and the place the compositor never tells is not saved. What the
// screen shows is what weston's own screenshot holds.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "fixtures/WestonCompositor.h"
#include "install/StartedProgram.h"

namespace tolvar {
namespace {

using namespace std::chrono_literals;
using test::StartedProgram;
using test::WestonCompositor;

constexpr auto kLimit = 60s;  // for what takes a moment; only a broken program needs it
// A window is far larger than this; a cursor or a stray pixel is not.
constexpr long long kWindowPixels = 10000;

class WaylandWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::vector<std::string> missing = WestonCompositor::Missing();
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) {
                names += " " + name;
            }
            GTEST_SKIP() << "no Wayland compositor to test on; missing:" << names
                         << " (scripts/setup.sh installs weston and qt6-wayland)";
        }
        std::string error;
        ASSERT_TRUE(weston_.Start(error)) << error;
        std::filesystem::create_symlink(test::BinDir() + "/eserver-sim",
                                        server_.File("eserver-sim"));
        test::WriteFile(
            server_.File("tolvar.ini"),
            "[server]\r\nname=Wayland server\r\n[Control]\r\nserverExe=eserver-sim\r\n");
    }

    std::unique_ptr<StartedProgram> Start(const std::string& program,
                                          const std::vector<std::string>& more = {}) const {
        StartedProgram::Options options;
        options.environment = weston_.Environment();
        options.environment.insert(
            options.environment.end(),
            {"TOLVAR_REPORT_FIRST_PAINT=1", "XDG_RUNTIME_DIR=" + runtime_.Path(),
             "XDG_CONFIG_HOME=" + config_.Path(), "HOME=" + home_.Path(), "LANG=C.UTF-8",
             "LANGUAGE=", "LC_ALL=", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home_.File("none")});
        // Under AddressSanitizer: Qt 6.4's Wayland platform leaves its connection's objects
        // behind at exit and is unloaded before the leak check could name it; the same code of
        // ours is checked for leaks on the offscreen platform by the rest of the suite.
        options.environment.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        options.directory = server_.Path();
        return std::make_unique<StartedProgram>(
            std::vector<std::string>{test::BinDir() + "/" + program, server_.Path()}, options);
    }

    // Waits until the screen shows a window (or none); true when it did within the limit.
    bool ScreenShowsWindow(bool shown, StartedProgram& program) const {
        return program.WaitFor(
            [&] {
                const long long drawn = WestonCompositor::Drawn(weston_.Screenshot());
                return shown ? drawn >= kWindowPixels : drawn == 0;
            },
            kLimit);
    }

    std::string WindowFile() const { return config_.File("tolvar-control/window.ini"); }

    WestonCompositor weston_;
    test::TempDir server_;
    test::TempDir runtime_;
    test::TempDir config_;
    test::TempDir home_;
};

// Minimized with no notification area, the window stays a window (not hidden), and a second
// start puts it back on the screen and ends at once.
TEST_F(WaylandWindowTest, ASecondStartBringsBackTheWindowMinimizedWithoutATray) {
    std::unique_ptr<StartedProgram> first = Start("tolvar_wayland_window");
    ASSERT_TRUE(first->WaitForOutput("first paint\n", kLimit)) << first->Output();
    ASSERT_TRUE(first->WaitForOutput("minimized", kLimit)) << first->Output();
    EXPECT_TRUE(first->WaitForOutput("minimized, visible=1\n", kLimit))
        << "the window hid itself with nothing to come back from: " << first->Output();
    ASSERT_TRUE(ScreenShowsWindow(false, *first)) << "the minimized window is still on the screen";

    std::unique_ptr<StartedProgram> second =
        Start("tolvar", {"XDG_ACTIVATION_TOKEN=token-of-the-second-start"});
    EXPECT_EQ(second->WaitForExit(kLimit), 0) << second->Output();
    EXPECT_TRUE(ScreenShowsWindow(true, *first))
        << "the second start did not bring the window back: " << first->Output();
    EXPECT_FALSE(first->Ended()) << first->Output();
}

// The compositor tells no window where it is: the close saves the size and no place, and a place
// saved on another desktop (X11) stays for it.
TEST_F(WaylandWindowTest, TheCloseSavesNoPlaceTheCompositorNeverTold) {
    for (const bool earlierPlace : {false, true}) {
        SCOPED_TRACE(earlierPlace ? "with a place saved before" : "without a file");
        std::filesystem::remove_all(config_.File("tolvar-control"));
        if (earlierPlace) {
            std::filesystem::create_directories(config_.File("tolvar-control"));
            test::WriteFile(WindowFile(),
                            "[Window]\nx=300\ny=200\nwidth=700\nheight=500\nmaximized=0\n");
        }
        std::unique_ptr<StartedProgram> program = Start("tolvar");
        ASSERT_TRUE(program->WaitForOutput("first paint\n", kLimit)) << program->Output();
        ASSERT_TRUE(ScreenShowsWindow(true, *program));
        program->Signal(SIGTERM);
        ASSERT_EQ(program->WaitForExit(kLimit), 0) << program->Output();

        ASSERT_TRUE(test::FileExists(WindowFile()));
        const std::string saved = test::ReadFile(WindowFile());
        EXPECT_NE(saved.find("width="), std::string::npos) << saved;
        if (earlierPlace) {
            EXPECT_NE(saved.find("x=300"), std::string::npos) << saved;
            EXPECT_NE(saved.find("y=200"), std::string::npos) << saved;
        } else {
            EXPECT_EQ(saved.find("x="), std::string::npos) << saved;
            EXPECT_EQ(saved.find("y="), std::string::npos) << saved;
        }
    }
}

}  // namespace
}  // namespace tolvar
