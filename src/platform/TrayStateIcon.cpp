#include "platform/TrayStateIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <array>

#include "platform/ProgramIcons.h"

namespace tolvar {
namespace {

constexpr std::array<int, 5> kSizes = {16, 22, 24, 32, 48};

// The mark on a 32 x 32 canvas: a disc over the lower right quarter, ringed in white so it
// stands out on light and dark panels alike.
void DrawMark(QPainter& p, TrayMark mark) {
    const QPointF centre(23, 23);
    constexpr double kRadius = 8.5;
    QColor fill;
    switch (mark) {
        case TrayMark::kRunning:
            fill = QColor(30, 160, 60);
            break;
        case TrayMark::kEnded:
            fill = QColor(210, 40, 40);
            break;
        case TrayMark::kStopped:
            fill = QColor(120, 124, 130);
            break;
    }
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(fill);
    p.drawEllipse(centre, kRadius, kRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (mark) {
        case TrayMark::kRunning: {
            QPainterPath play;
            play.moveTo(centre + QPointF(-3, -4.5));
            play.lineTo(centre + QPointF(4.5, 0));
            play.lineTo(centre + QPointF(-3, 4.5));
            play.closeSubpath();
            p.drawPath(play);
            break;
        }
        case TrayMark::kEnded:
            p.drawRect(QRectF(centre.x() - 1.3, centre.y() - 5.5, 2.6, 7));
            p.drawRect(QRectF(centre.x() - 1.3, centre.y() + 2.8, 2.6, 2.6));
            break;
        case TrayMark::kStopped:
            p.drawRect(QRectF(centre.x() - 3.5, centre.y() - 3.5, 7, 7));
            break;
    }
}

}  // namespace

QIcon TrayStateIcon(TrayMark mark) {
    const QIcon base = ProgramIcon();
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(0, 0, base.pixmap(size, size));
        painter.scale(size / 32.0, size / 32.0);
        DrawMark(painter, mark);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace tolvar
