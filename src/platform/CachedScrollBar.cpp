#include "platform/CachedScrollBar.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tolvar {

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QString CachedScrollBar::KeyOf(const QStyleOptionSlider& option) const {
    return QStringLiteral("tolvar-scroll-bar %1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(devicePixelRatioF())
        .arg(static_cast<int>(option.state))
        .arg(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(option.minimum)
                 .arg(option.maximum)
                 .arg(option.sliderPosition)
                 .arg(option.pageStep)
                 .arg(option.singleStep))
        .arg(QStringLiteral("%1 %2 %3")
                 .arg(static_cast<int>(option.orientation))
                 .arg(option.upsideDown ? 1 : 0)
                 .arg(static_cast<int>(option.direction)))
        .arg(option.palette.cacheKey())
        .arg(reinterpret_cast<quintptr>(style()))
        .arg(style()->name());
}

void CachedScrollBar::paintEvent(QPaintEvent* event) {
    // Hovered or pressed parts are drawn otherwise, and only the scroll bar itself knows them.
    if (underMouse() || QApplication::mouseButtons() != Qt::NoButton || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // Kept among the application's pixmaps, so the pictures of an empty list and of a full one
    // are both at hand when a refresh empties the list and fills it again.
    const QString key = KeyOf(option);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        const qreal ratio = devicePixelRatioF();
        picture = QPixmap(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        QPixmapCache::insert(key, picture);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

}  // namespace tolvar
