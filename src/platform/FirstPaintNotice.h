#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace tolvar {

// Prints "first paint" on standard output once the first window has been painted, when the
// environment variable kVariable is set, so a start-up measurement can tell when the program
// is on the screen. Without the variable nothing is installed and nothing changes.
class FirstPaintNotice : public QObject {
  public:
    static constexpr char kVariable[] = "TOLVAR_REPORT_FIRST_PAINT";
    static constexpr char kLine[] = "first paint\n";

    static void InstallIfAsked(QCoreApplication& application) {
        if (qEnvironmentVariableIsSet(kVariable)) {
            application.installEventFilter(new FirstPaintNotice(&application));
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !seen_) {
            seen_ = true;
            // The first widget paints at the start of its window's paint pass; the line goes
            // out after the whole pass, once the window has been painted and flushed.
            QTimer::singleShot(0, this, [this] {
                std::fputs(kLine, stdout);
                std::fflush(stdout);
                QCoreApplication::instance()->removeEventFilter(this);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    explicit FirstPaintNotice(QObject* parent) : QObject(parent) {}

    bool seen_ = false;
};

}  // namespace tolvar
