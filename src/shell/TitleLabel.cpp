#include "shell/TitleLabel.h"

#include <QPainter>

#include "platform/TitleColours.h"

namespace tolvar {
namespace {

Rgb ToRgb(const QColor& colour) {
    return Rgb{colour.red(), colour.green(), colour.blue()};
}

QColor ToQColor(const Rgb& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

TitleColours ColoursOn(const QWidget& label) {
    return TitleColoursFor(ToRgb(label.palette().color(QPalette::Window)));
}

}  // namespace

TitleLabel::TitleLabel(QWidget* parent) : QLabel(parent) {}

QColor TitleLabel::TextColour() const {
    return ToQColor(ColoursOn(*this).text);
}

QColor TitleLabel::EdgeColour() const {
    return ToQColor(ColoursOn(*this).edge);
}

void TitleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const TitleColours colours = ColoursOn(*this);
    // Only the text is drawn, centred at the top: the page shows through around it. The edge
    // copy goes first, so the text drawn a pixel higher leaves only its lower edge visible.
    const int flags = Qt::AlignHCenter | Qt::AlignTop;
    QRect area = rect();
    painter.setPen(ToQColor(colours.edge));
    painter.drawText(area, flags, text());
    area.setTop(area.top() - 1);
    painter.setPen(ToQColor(colours.text));
    painter.drawText(area, flags, text());
}

}  // namespace tolvar
