#include "shell/TitleLabel.h"

#include <QPainter>

namespace tolvar {

TitleLabel::TitleLabel(QWidget* parent) : QLabel(parent) {}

void TitleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // Only the text is drawn, centred at the top: the page shows through around it. The cyan
    // copy goes first, so the teal one drawn a pixel higher leaves only its lower edge visible.
    const int flags = Qt::AlignHCenter | Qt::AlignTop;
    QRect area = rect();
    painter.setPen(kEdgeColour);
    painter.drawText(area, flags, text());
    area.setTop(area.top() - 1);
    painter.setPen(kTextColour);
    painter.drawText(area, flags, text());
}

}  // namespace tolvar
