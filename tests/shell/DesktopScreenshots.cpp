// Takes the README's pictures of the program on real desktops, which tools/screenshots (one
// window under a bare virtual display) cannot show: the notification area's menu open on the
// test desktop (openbox, trayer and dunst on a virtual display), and the window on a Wayland
// compositor (weston) as the compositor's own screenshot shows it.
//
//   tolvar_desktop_screenshots OUTPUT_DIRECTORY
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/ServerExePath.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "fixtures/TestDesktop.h"
#include "fixtures/WestonCompositor.h"
#include "install/StartedProgram.h"
#include "platform/RecordingPresenter.h"
#include "platform/SystemTray.h"
#include "shell/MainDialog.h"
#include "shell/ShellFixture.h"

namespace {

using namespace std::chrono_literals;
using tolvar::test::StartedProgram;
using tolvar::test::WestonCompositor;

constexpr int kWaitMs = 20000;
constexpr int kMargin = 24;  // of the desktop around what a picture shows

bool Save(const QImage& image, const QString& path) {
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir(path).absolutePath()));
    return true;
}

// The smallest rectangle holding every pixel that is not the compositor's background.
QRect DrawnArea(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb plain = image.pixel(0, image.height() - 1);
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != plain) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// The real program on a weston of its own, in a server folder with the stand-in.
bool ShootWayland(const QString& output) {
    if (!WestonCompositor::Missing().empty()) {
        std::fprintf(stderr, "no weston or Qt Wayland platform; no Wayland picture\n");
        return false;
    }
    WestonCompositor weston;
    std::string error;
    if (!weston.Start(error)) {
        std::fprintf(stderr, "weston: %s\n", error.c_str());
        return false;
    }
    const tolvar::test::TempDir server;
    const tolvar::test::TempDir runtime;
    const tolvar::test::TempDir home;
    std::filesystem::create_symlink(tolvar::test::BinDir() + "/eserver-sim",
                                    server.File("eserver-sim"));
    tolvar::test::WriteFile(server.File("tolvar.ini"),
                            "[server]\r\nname=Wayland server\r\n[Control]\r\nserverExe=eserver-"
                            "sim\r\n");
    StartedProgram::Options options;
    options.environment = weston.Environment();
    options.environment.insert(
        options.environment.end(),
        {"TOLVAR_REPORT_FIRST_PAINT=1", "XDG_RUNTIME_DIR=" + runtime.Path(),
         "XDG_CONFIG_HOME=" + home.Path(), "HOME=" + home.Path(), "LANG=C.UTF-8",
         "LANGUAGE=", "LC_ALL=", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.File("none")});
    options.directory = server.Path();
    StartedProgram program({tolvar::test::BinDir() + "/tolvar", server.Path()}, options);
    QImage shot;
    const bool shown = program.WaitForOutput("first paint\n", 60s) &&
                       program.WaitFor(
                           [&] {
                               shot = weston.Screenshot();
                               return WestonCompositor::Drawn(shot) > 10000;
                           },
                           60s);
    if (!shown) {
        std::fprintf(stderr, "the window did not come up on weston: %s\n",
                     program.Output().c_str());
        return false;
    }
    // The window settles its first size; the picture is taken once two shots agree.
    program.WaitFor(
        [&] {
            const QImage again = weston.Screenshot();
            const bool same = again == shot;
            shot = again;
            return same;
        },
        20s);
    program.Signal(SIGTERM);
    program.WaitForExit(20s);
    const QRect area = DrawnArea(shot).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    return Save(shot.copy(area & shot.rect()), output + QStringLiteral("/window-wayland.png"));
}

// The upper left corner of X window `window` on the screen, as xwininfo reads it.
QPoint AbsolutePlace(WId window) {
    const std::string command = "xwininfo -id " + std::to_string(window) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    QPoint place;
    if (out == nullptr) {
        return place;
    }
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        int value = 0;
        if (std::sscanf(line, " Absolute upper-left X: %d", &value) == 1) {
            place.setX(value);
        } else if (std::sscanf(line, " Absolute upper-left Y: %d", &value) == 1) {
            place.setY(value);
        }
    }
    pclose(out);
    return place;
}

// The main window with eserver running and the icon's menu open under it, on the test desktop.
bool ShootTrayMenu(const QString& output) {
    if (!tolvar::test::TestDesktop::Missing().empty()) {
        std::fprintf(stderr, "no test desktop (openbox, trayer, dunst); no tray picture\n");
        return false;
    }
    tolvar::test::TestDesktop desktop;
    std::string error;
    if (!desktop.Start(error)) {
        std::fprintf(stderr, "desktop: %s\n", error.c_str());
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "tolvar_desktop_screenshots";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kWaitMs)) {
        std::fprintf(stderr, "trayer did not come up\n");
        return false;
    }
    bool ok = false;
    {
        const tolvar::test::SimDir sim;
        sim.SimOptions("");
        std::filesystem::create_symlink(tolvar::test::SimDir::SimPath(),
                                        sim.Dir().File("eserver-sim"));
        tolvar::RecordingPresenter boxes;
        // The captions from the built language library, as the program's start loads it.
        tolvar::test::ScopedLocalizer localizer(true);
        tolvar::ServerExePath serverExe("eserver-sim");
        tolvar::MainDialog window(serverExe);
        window.Create();
        window.show();
        const bool up = QTest::qWaitForWindowExposed(&window);
        window.StartServer();
        QSystemTrayIcon* icon = nullptr;
        const bool inTray =
            up && QTest::qWaitFor(
                      [&] {
                          tolvar::SystemTray* tray = window.Tray();
                          icon = tray != nullptr ? tray->findChild<QSystemTrayIcon*>() : nullptr;
                          return window.Session().IsRunning() && icon != nullptr &&
                                 icon->geometry().isValid() && !icon->geometry().isEmpty();
                      },
                      kWaitMs);
        if (inTray) {
            // Where a click on the icon opens the menu: under the icon, whose place on the screen
            // only the X server knows (the tray took its window in).
            QPoint place = icon->geometry().bottomLeft();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (std::string(widget->metaObject()->className()) == "QSystemTrayIconSys") {
                    place = AbsolutePlace(widget->winId()) + QPoint(0, widget->height());
                }
            }
            QMenu* menu = window.Tray()->Menu();
            // The window beside the menu, so the picture shows both.
            const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
            window.move(screenArea.right() - window.frameGeometry().width() -
                            menu->sizeHint().width() - kMargin,
                        place.y() + kMargin);
            QTest::qWait(300);
            menu->popup(place);
            ok = QTest::qWaitForWindowExposed(menu);
            // The menu and the icon paint on later turns of the event loop.
            QTest::qWait(500);
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const QRect shown =
                (QRect(place, QSize(1, 1)) | menu->geometry() | window.frameGeometry())
                    .adjusted(-kMargin, 0, kMargin, kMargin);
            ok = ok && Save(screen.copy(QRect(shown.left(), 0, screen.width() - shown.left(),
                                              shown.bottom() + 1) &
                                        screen.rect()),
                            output + QStringLiteral("/tray-menu.png"));
            menu->hide();
        } else {
            std::fprintf(stderr, "the icon did not come into the tray\n");
        }
        window.Session().QuitServer();
        ok = QTest::qWaitFor([&] { return !window.Session().IsRunning(); }, kWaitMs) && ok;
    }
    desktop.Stop();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvar_desktop_screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // The window remembers its place in the user's settings; the pictures leave them alone.
    const tolvar::test::TempDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.Path().c_str(), 1);
    const bool wayland = ShootWayland(output);
    const bool tray = ShootTrayMenu(output);
    return wayland && tray ? 0 : 1;
}
