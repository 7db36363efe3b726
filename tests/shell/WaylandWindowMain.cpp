// The program as it starts, with one thing more for the Wayland tests: once its window is on
// the screen it minimizes it, as the operator would with the title bar's button (the test's
// compositor has no pointer to press it with), and says whether the window is still shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/FirstPaintNotice.h"
#include "platform/MessageBoxes.h"
#include "shell/MainDialog.h"
#include "shell/Startup.h"

namespace {

class MinimizeAfterPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<tolvar::MainDialog*>(watched);
        if (window != nullptr && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, window, [window] {
                window->showMinimized();
                // After what the window does with the minimize, which it queues.
                QTimer::singleShot(0, window, [window] {
                    std::printf("minimized, visible=%d\n", window->isVisible() ? 1 : 0);
                    std::fflush(stdout);
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tolvar::kApplicationTitle));
    tolvar::FirstPaintNotice::InstallIfAsked(application);
    MinimizeAfterPaint minimize;
    application.installEventFilter(&minimize);
    tolvar::StartupSteps steps = tolvar::ProgramStartupSteps(false);
    if (argc > 1) {
        steps.folder = argv[1];
    }
    const int code = tolvar::RunStartup(steps);
    application.removeEventFilter(&minimize);
    return code;
}
