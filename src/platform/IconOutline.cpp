#include "platform/IconOutline.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "platform/TitleColours.h"

namespace tolvar {
namespace {

// Below this share of its edge standing out, a picture gets the outline.
constexpr double kEdgeShownShare = 0.9;

Rgb RgbOf(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

// A pixel as it shows over the background.
Rgb Over(QRgb pixel, const QColor& background) {
    const int alpha = qAlpha(pixel);
    const auto channel = [alpha](int own, int behind) {
        return (own * alpha + behind * (255 - alpha)) / 255;
    };
    return {channel(qRed(pixel), background.red()), channel(qGreen(pixel), background.green()),
            channel(qBlue(pixel), background.blue())};
}

bool Solid(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           qAlpha(image.pixel(x, y)) >= 128;
}

// Whether enough of the picture's edge (its pixels at least half opaque beside one that is not)
// stands out from the background by itself.
bool EdgeShows(const QImage& image, const QColor& background) {
    const Rgb behind = RgbOf(background);
    int edge = 0;
    int shown = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Solid(image, x, y) || (Solid(image, x - 1, y) && Solid(image, x + 1, y) &&
                                        Solid(image, x, y - 1) && Solid(image, x, y + 1))) {
                continue;
            }
            ++edge;
            if (ContrastRatio(Over(image.pixel(x, y), background), behind) >= kIconLeastContrast) {
                ++shown;
            }
        }
    }
    return edge == 0 || shown >= kEdgeShownShare * edge;
}

QColor InkFor(const QColor& ink, const QColor& background) {
    const Rgb behind = RgbOf(background);
    if (ContrastRatio(RgbOf(ink), behind) >= kIconLeastContrast) {
        return ink;
    }
    return ContrastRatio({255, 255, 255}, behind) >= ContrastRatio({0, 0, 0}, behind)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}

// The picture's shape in `ink`, grown by `radius` pixels on every side.
QImage Outline(const QImage& image, const QColor& ink, int radius) {
    QImage shape = image;
    {
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), ink);
    }
    QImage outline(image.size() + QSize(2 * radius, 2 * radius),
                   QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (dx * dx + dy * dy <= radius * radius + radius) {
                    painter.drawImage(radius + dx, radius + dy, shape);
                }
            }
        }
    }
    // Solid where the shape was half opaque or more, so the outline shows in full strength
    // next to the picture's soft edge; only its outer rim stays soft.
    outline = outline.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < outline.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(outline.scanLine(y));
        for (int x = 0; x < outline.width(); ++x) {
            const int alpha = std::min(255, 2 * qAlpha(line[x]));
            line[x] = qRgba(ink.red(), ink.green(), ink.blue(), alpha);
        }
    }
    return outline;
}

}  // namespace

void PaintIconWithOutline(QPainter& painter, const QRect& rect, const QIcon& icon, QIcon::Mode mode,
                          const QColor& background, const QColor& ink) {
    const qreal ratio =
        painter.device() != nullptr ? painter.device()->devicePixelRatioF() : qreal(1);
    const QPixmap picture = icon.pixmap(rect.size(), ratio, mode);
    if (picture.isNull()) {
        return;
    }
    const QSizeF size = picture.deviceIndependentSize();
    const QPointF at(rect.x() + (rect.width() - size.width()) / 2,
                     rect.y() + (rect.height() - size.height()) / 2);
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    if (!EdgeShows(image, background)) {
        const int radius = std::max(1, static_cast<int>(std::lround(ratio)));
        QImage outline = Outline(image, InkFor(ink, background), radius);
        outline.setDevicePixelRatio(picture.devicePixelRatio());
        const qreal shift = radius / picture.devicePixelRatio();
        painter.drawImage(at - QPointF(shift, shift), outline);
    }
    painter.drawPixmap(at, picture);
}

}  // namespace tolvar
