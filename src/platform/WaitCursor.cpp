#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tolvar {

WaitCursor::WaitCursor() : set_(QGuiApplication::instance() != nullptr) {
    if (set_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

WaitCursor::~WaitCursor() {
    if (set_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace tolvar
