#include "platform/GroupFrame.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyle>

namespace tolvar {
namespace {

// The room kept free between the frame line and the title on either side.
constexpr int kTitlePadding = 2;

}  // namespace

GroupFrame::GroupFrame(QWidget* parent) : QGroupBox(parent) {}

QRect GroupFrame::TitleRect() const {
    if (title().isEmpty()) {
        return QRect();
    }
    const QFontMetrics metrics = fontMetrics();
    // The title starts about one character in from the box's left edge.
    return QRect(metrics.averageCharWidth(), 0,
                 metrics.horizontalAdvance(title()) + 2 * kTitlePadding, metrics.height());
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An etched line of our own: the styles' group frames leave room for a title above them.
    qDrawShadeRect(&painter, rect().adjusted(0, fontMetrics().height() / 2, 0, 0), palette(), true,
                   1);
    const QRect titleRect = TitleRect();
    if (titleRect.isEmpty()) {
        return;
    }
    // The line stops short of the title, which stands on the window's background.
    painter.fillRect(titleRect, palette().brush(QPalette::Window));
    style()->drawItemText(&painter, titleRect, Qt::AlignCenter | Qt::TextSingleLine, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

}  // namespace tolvar
