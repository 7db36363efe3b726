#include "platform/ProgramIcons.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace tolvar {

namespace {

// Every drawing works on a 32 x 32 canvas; the pixmap sizes scale it.
constexpr std::array<int, 7> kSizes = {16, 22, 24, 32, 48, 64, 128};
using Drawing = void (*)(QPainter&);

// Draws the picture when a size of it is asked for, and keeps each size and mode it drew: a
// window shows one or two of them, so the others are never made.
class DrawnIconEngine : public QIconEngine {
  public:
    explicit DrawnIconEngine(Drawing draw) : draw_(draw) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : qreal(1);
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) {
            return {};
        }
        const auto key = std::make_pair(side, static_cast<int>(mode));
        const auto kept = drawn_.find(key);
        if (kept != drawn_.end()) {
            return kept->second;
        }
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 32.0, side / 32.0);
        draw_(painter);
        painter.end();
        if (mode != QIcon::Normal) {
            // Disabled and selected looks as the style makes them of any icon's picture.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap styled =
                QApplication::style() != nullptr
                    ? QApplication::style()->generatedIconPixmap(mode, picture, &option)
                    : QPixmap();
            if (!styled.isNull()) {
                picture = styled;
            }
        }
        drawn_.emplace(key, picture);
        return picture;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kSizes) {
            sizes.push_back(QSize(side, side));
        }
        return sizes;
    }

    QString key() const override { return QStringLiteral("tolvar-drawn"); }
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }

  private:
    Drawing draw_;
    std::map<std::pair<int, int>, QPixmap> drawn_;
};

QIcon DrawnIcon(Drawing draw) {
    return QIcon(new DrawnIconEngine(draw));
}

const QColor kOutline(40, 48, 60);

void DrawServer(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    QLinearGradient body(8, 0, 24, 0);
    body.setColorAt(0, QColor(150, 158, 170));
    body.setColorAt(1, QColor(205, 210, 218));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8.5, 2.5, 15, 27), 2, 2);
    p.setBrush(QColor(70, 78, 90));
    for (double y : {6.0, 10.0, 14.0}) {
        p.drawRect(QRectF(11, y, 10, 2));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QPointF(12.5, 25), 1.6, 1.6);
}

void DrawAdvanced(QPainter& p) {
    // A gear: eight teeth around a ring.
    p.translate(16, 16);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(120, 140, 170));
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRoundedRect(QRectF(-2.5, -14, 5, 7), 1, 1);
        p.rotate(45);
    }
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), 10, 10);
    ring.addEllipse(QPointF(0, 0), 4, 4);
    p.drawPath(ring);
}

void DrawPerson(QPainter& p, QPointF at, const QColor& colour) {
    p.setBrush(colour);
    p.drawEllipse(at + QPointF(0, -6), 4, 4);
    QPainterPath shoulders;
    shoulders.moveTo(at + QPointF(-7, 8));
    shoulders.cubicTo(at + QPointF(-7, -1), at + QPointF(7, -1), at + QPointF(7, 8));
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

void DrawClients(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    DrawPerson(p, QPointF(20, 16), QColor(90, 140, 210));
    DrawPerson(p, QPointF(11, 20), QColor(240, 170, 60));
}

void DrawStatistics(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(4, 3), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    p.setPen(QPen(kOutline, 1));
    const std::array<QColor, 3> colours = {QColor(220, 80, 70), QColor(240, 180, 50),
                                           QColor(80, 170, 90)};
    const std::array<double, 3> heights = {10, 20, 15};
    for (int bar = 0; bar < 3; ++bar) {
        p.setBrush(colours[static_cast<std::size_t>(bar)]);
        const double height = heights[static_cast<std::size_t>(bar)];
        p.drawRect(QRectF(7.5 + bar * 7, 27.5 - height, 5, height));
    }
}

void DrawAbout(QPainter& p) {
    // An "i" in a blue disc, drawn as shapes so no font is needed.
    p.setPen(QPen(QColor(30, 70, 150), 1.2));
    p.setBrush(QColor(60, 120, 210));
    p.drawEllipse(QPointF(16, 16), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(13.8, 14, 4.4, 11), 1, 1);
}

void DrawKnownServers(QPainter& p) {
    // Three machines joined by lines: the network of servers.
    const std::array<QPointF, 3> nodes = {QPointF(16, 7), QPointF(7, 24), QPointF(25, 24)};
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(nodes[0], nodes[1]);
    p.drawLine(nodes[0], nodes[2]);
    p.drawLine(nodes[1], nodes[2]);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(170, 190, 215));
    for (const QPointF& node : nodes) {
        p.drawRoundedRect(QRectF(node.x() - 5, node.y() - 4, 10, 8), 1.5, 1.5);
    }
    p.setBrush(QColor(60, 200, 80));
    p.setPen(Qt::NoPen);
    for (const QPointF& node : nodes) {
        p.drawEllipse(node + QPointF(2.5, 1.5), 1, 1);
    }
}

void DrawConsole(QPainter& p) {
    // A terminal window: a frame with a title strip, a prompt and a cursor.
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(40, 44, 52));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2.5, 2.5);
    p.setBrush(QColor(170, 190, 215));
    p.drawRect(QRectF(2.5, 4.5, 27, 4));
    p.setPen(QPen(QColor(120, 230, 140), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath prompt;
    prompt.moveTo(7, 13);
    prompt.lineTo(11, 17);
    prompt.lineTo(7, 21);
    p.drawPath(prompt);
    p.drawLine(QPointF(14, 22), QPointF(20, 22));
}

void DrawProgram(QPainter& p) {
    // A console panel: a dark rounded square with a prompt and a green "running" light.
    QLinearGradient back(0, 0, 0, 32);
    back.setColorAt(0, QColor(40, 110, 170));
    back.setColorAt(1, QColor(20, 60, 110));
    p.setPen(QPen(QColor(15, 40, 80), 1));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath prompt;
    prompt.moveTo(7, 9);
    prompt.lineTo(13, 15);
    prompt.lineTo(7, 21);
    p.drawPath(prompt);
    p.drawLine(QPointF(16, 22), QPointF(24, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 230, 110));
    p.drawEllipse(QPointF(24.5, 8), 2.5, 2.5);
}

struct NavigationEntry {
    QStringList themeNames;  // tried in order
    Drawing fallback;
};

const std::array<NavigationEntry, kNavigationImageCount>& Entries() {
    static const std::array<NavigationEntry, kNavigationImageCount> entries = {{
        {{QStringLiteral("network-server")}, DrawServer},
        {{QStringLiteral("preferences-system"), QStringLiteral("preferences-other")}, DrawAdvanced},
        {{QStringLiteral("system-users"), QStringLiteral("user-available")}, DrawClients},
        {{QStringLiteral("utilities-system-monitor"), QStringLiteral("x-office-spreadsheet")},
         DrawStatistics},
        {{QStringLiteral("help-about")}, DrawAbout},
        {{QStringLiteral("network-workgroup")}, DrawKnownServers},
        {{QStringLiteral("utilities-terminal")}, DrawConsole},
    }};
    return entries;
}

// The theme's icon under this name when it fills a 32 x 32 slot. Themes often carry only 24 and
// 48 pixel pictures of the older names; the icon would then be drawn at 24 in the slot, so the
// 48 one is scaled down instead. A theme icon with nothing that large is left for our own.
QIcon FittingThemeIcon(const QString& name) {
    if (!QIcon::hasThemeIcon(name)) {
        return {};
    }
    const QIcon icon = QIcon::fromTheme(name);
    const QSize slot(32, 32);
    if (icon.actualSize(slot) == slot) {
        return icon;
    }
    QSize larger;
    for (const QSize& size : icon.availableSizes()) {
        if (size.width() >= slot.width() && size.height() >= slot.height() &&
            (larger.isEmpty() || size.width() < larger.width())) {
            larger = size;
        }
    }
    if (larger.isEmpty()) {
        return {};
    }
    QIcon fitted;
    fitted.addPixmap(
        icon.pixmap(larger).scaled(slot, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    for (const QSize& size : icon.availableSizes()) {
        fitted.addPixmap(icon.pixmap(size));
    }
    return fitted;
}

bool ValidImage(int image) {
    return image >= 0 && image < kNavigationImageCount;
}

}  // namespace

QIcon ProgramIcon() {
    return DrawnIcon(DrawProgram);
}

QIcon FallbackNavigationIcon(int image) {
    if (!ValidImage(image)) {
        return ProgramIcon();
    }
    return DrawnIcon(Entries()[static_cast<std::size_t>(image)].fallback);
}

QIcon NavigationIcon(int image) {
    if (!ValidImage(image)) {
        return ProgramIcon();
    }
    for (const QString& name : Entries()[static_cast<std::size_t>(image)].themeNames) {
        const QIcon themed = FittingThemeIcon(name);
        if (!themed.isNull()) {
            return themed;
        }
    }
    return FallbackNavigationIcon(image);
}

}  // namespace tolvar
