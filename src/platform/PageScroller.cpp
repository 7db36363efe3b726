#include "platform/PageScroller.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tolvar {
namespace {

// One step of the arrows and the wheel, about a line of a page.
constexpr int kStep = 20;

// The new value of a bar at `value` so that [start, end) shows in [viewStart, viewEnd), its
// start first where it is longer.
int Into(int value, int start, int end, int viewStart, int viewEnd) {
    if (start < viewStart || end - start > viewEnd - viewStart) {
        return value + start - viewStart;
    }
    if (end > viewEnd) {
        return value + end - viewEnd;
    }
    return value;
}

}  // namespace

PageScroller::PageScroller(QWidget* window, int left, std::function<void()> moved)
    : QObject(window),
      window_(window),
      left_(left),
      moved_(std::move(moved)),
      across_(new QScrollBar(Qt::Horizontal, window)),
      down_(new QScrollBar(Qt::Vertical, window)),
      corner_(new QWidget(window)) {
    for (QScrollBar* bar : {across_, down_}) {
        bar->hide();
        bar->setSingleStep(kStep);
        connect(bar, &QScrollBar::valueChanged, this, [this] { moved_(); });
    }
    corner_->setAutoFillBackground(true);
    corner_->hide();
    window_->installEventFilter(this);
}

QSize PageScroller::Layout(const QSize& needed) {
    const QSize size = window_->size();
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, down_);
    // Each bar takes room from the other direction, which may then need its bar too.
    bool down = needed.height() > size.height();
    bool across = needed.width() > size.width() - (down ? extent : 0);
    down = down || (across && needed.height() > size.height() - extent);
    across = across || (down && needed.width() > size.width() - extent);
    const QSize room(size.width() - (down ? extent : 0), size.height() - (across ? extent : 0));
    view_ = QRect(left_, 0, std::max(0, room.width() - left_), room.height());

    across_->setGeometry(left_, room.height(), view_.width(), extent);
    across_->setRange(0, std::max(0, needed.width() - room.width()));
    across_->setPageStep(std::max(kStep, view_.width()));
    across_->setVisible(across);
    down_->setGeometry(room.width(), 0, extent, room.height());
    down_->setRange(0, std::max(0, needed.height() - room.height()));
    down_->setPageStep(std::max(kStep, view_.height()));
    down_->setVisible(down);
    corner_->setGeometry(room.width(), room.height(), extent, extent);
    corner_->setVisible(across && down);
    return room;
}

QPoint PageScroller::Offset() const {
    return {across_->value(), down_->value()};
}

void PageScroller::EnsureVisible(const QWidget* control) {
    const QRect place(control->mapTo(window_, QPoint(0, 0)), control->size());
    across_->setValue(Into(across_->value(), place.left(), place.left() + place.width(),
                           view_.left(), view_.left() + view_.width()));
    down_->setValue(Into(down_->value(), place.top(), place.top() + place.height(), view_.top(),
                         view_.top() + view_.height()));
}

void PageScroller::ScrollHome() {
    across_->setValue(0);
    down_->setValue(0);
}

void PageScroller::Raise() {
    across_->raise();
    down_->raise();
    corner_->raise();
    // The window's own grip stays on top, as in any scrolled window.
    for (QSizeGrip* grip : window_->findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly)) {
        grip->raise();
    }
}

bool PageScroller::eventFilter(QObject* watched, QEvent* event) {
    // A wheel turned over a part of a page that does not scroll itself moves the page.
    if (watched == window_ && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool sideways = std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y());
        QScrollBar* bar = sideways || !down_->isVisible() ? across_ : down_;
        if (bar->isVisible()) {
            QApplication::sendEvent(bar, event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvar
