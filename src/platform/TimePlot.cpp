#include "platform/TimePlot.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tolvar {
namespace {

constexpr int kMargin = 4;

QString TimeText(std::int64_t time) {
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

TimePlot::TimePlot(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void TimePlot::SetSeries(std::vector<Series> series) {
    series_ = std::move(series);
    update();
}

void TimePlot::AddPoint(Point point) {
    while (points_.size() >= maxPoints_) {
        points_.pop_front();
    }
    points_.push_back(std::move(point));
    update();
}

void TimePlot::SetMaxPoints(std::size_t maxPoints) {
    maxPoints_ = std::max<std::size_t>(1, maxPoints);
    while (points_.size() > maxPoints_) {
        points_.pop_front();
    }
    update();
}

QSize TimePlot::sizeHint() const {
    return {300, 100};
}

QRect TimePlot::PlotArea() const {
    const int line = fontMetrics().height();
    // The legend above the lines, the first and last time below them.
    return rect().adjusted(kMargin, kMargin + line + 2, -kMargin, -(kMargin + line + 2));
}

int TimePlot::XOf(std::int64_t time) const {
    const QRect area = PlotArea();
    if (points_.size() < 2) {
        return area.center().x();
    }
    const std::int64_t first = points_.front().time;
    const std::int64_t span = std::max<std::int64_t>(1, points_.back().time - first);
    const double share = std::clamp(static_cast<double>(time - first) / span, 0.0, 1.0);
    return area.left() + static_cast<int>(share * area.width() + 0.5);
}

int TimePlot::NearestPoint(int x) const {
    int nearest = -1;
    int distance = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const int d = std::abs(XOf(points_[i].time) - x);
        // Ties go to the later point: with several answers in one second, the newest counts.
        if (nearest < 0 || d <= distance) {
            nearest = static_cast<int>(i);
            distance = d;
        }
    }
    return nearest;
}

QString TimePlot::TextAt(int x) const {
    const int index = NearestPoint(x);
    if (index < 0) {
        return {};
    }
    const Point& point = points_[static_cast<std::size_t>(index)];
    QString text = TimeText(point.time);
    const QLocale locale;
    for (std::size_t s = 0; s < series_.size(); ++s) {
        const bool known = s < point.values.size() && point.values[s].has_value();
        text += QStringLiteral("\n%1: %2")
                    .arg(series_[s].name,
                         known ? locale.toString(*point.values[s], 'f', 0) : QStringLiteral("-"));
    }
    return text;
}

void TimePlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const QRect area = PlotArea();
    painter.fillRect(area, colours.base());
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    // The legend: a colour mark and the name of each series.
    const QFontMetrics metrics = fontMetrics();
    int legendX = kMargin;
    for (const Series& series : series_) {
        const int mark = metrics.ascent() - 2;
        painter.fillRect(legendX, kMargin + (metrics.height() - mark) / 2, mark, mark,
                         series.color);
        legendX += mark + 4;
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(legendX, kMargin + metrics.ascent(), series.name);
        legendX += metrics.horizontalAdvance(series.name) + 3 * metrics.averageCharWidth();
    }

    if (points_.empty()) {
        return;
    }
    const int timeY = area.bottom() + 2 + metrics.ascent();
    painter.setPen(colours.color(QPalette::WindowText));
    const QString first = TimeText(points_.front().time);
    painter.drawText(area.left(), timeY, first);
    if (points_.size() > 1) {
        const QString last = TimeText(points_.back().time);
        painter.drawText(area.right() - metrics.horizontalAdvance(last), timeY, last);
    }

    const QRect inner = area.adjusted(2, 2, -2, -2);
    for (std::size_t s = 0; s < series_.size(); ++s) {
        double largest = 0;
        for (const Point& point : points_) {
            if (s < point.values.size() && point.values[s]) {
                largest = std::max(largest, *point.values[s]);
            }
        }
        const auto yOf = [&](double value) {
            const double share = largest > 0 ? std::clamp(value / largest, 0.0, 1.0) : 0.0;
            return inner.bottom() - share * inner.height();
        };
        QPainterPath path;
        bool drawing = false;
        for (const Point& point : points_) {
            if (s >= point.values.size() || !point.values[s]) {
                drawing = false;  // a gap where the answer gave no count
                continue;
            }
            const QPointF at(XOf(point.time), yOf(*point.values[s]));
            if (drawing) {
                path.lineTo(at);
            } else {
                path.moveTo(at);
                // A point alone still shows, as a dot.
                path.addEllipse(at, 1.5, 1.5);
                path.moveTo(at);
                drawing = true;
            }
        }
        painter.setPen(QPen(series_[s].color, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    if (hovered_ >= 0 && hovered_ < PointCount()) {
        const int x = XOf(points_[static_cast<std::size_t>(hovered_)].time);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 1, Qt::DashLine));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

void TimePlot::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    const int nearest = NearestPoint(x);
    if (nearest != hovered_) {
        hovered_ = nearest;
        update();
    }
    const QString text = TextAt(x);
    setToolTip(text);
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }
    QWidget::mouseMoveEvent(event);
}

void TimePlot::leaveEvent(QEvent* event) {
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace tolvar
