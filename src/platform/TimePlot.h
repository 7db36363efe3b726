#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tolvar {

// A small line plot of a few series over time, painted by hand. Each line is scaled to its own
// largest value, so that a count of a few dozen and one of thousands both show their course in
// the same area; the numbers themselves are read by hovering, which marks the nearest point in
// time and shows every series' value there as a tooltip.
class TimePlot : public QWidget {
    Q_OBJECT

  public:
    struct Series {
        QString name;
        QColor color;
    };
    struct Point {
        std::int64_t time = 0;                      // seconds since the epoch
        std::vector<std::optional<double>> values;  // one per series; none is a gap
    };

    explicit TimePlot(QWidget* parent = nullptr);

    void SetSeries(std::vector<Series> series);
    // Points come in time order; one that is earlier than the last is still kept in order of
    // arrival, as the server's clock is what it is.
    void AddPoint(Point point);
    // The most points kept; the oldest make room for a new one beyond it.
    void SetMaxPoints(std::size_t maxPoints);
    int PointCount() const { return static_cast<int>(points_.size()); }
    const std::deque<Point>& Points() const { return points_; }

    // The tooltip text for the pointer at `x` (widget pixels): the time and values of the point
    // nearest to it, or empty when there is none.
    QString TextAt(int x) const;
    // The point that hovering marks, -1 for none.
    int HoveredPoint() const { return hovered_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QRect PlotArea() const;
    int XOf(std::int64_t time) const;
    int NearestPoint(int x) const;

    std::vector<Series> series_;
    std::deque<Point> points_;
    std::size_t maxPoints_ = 20000;
    int hovered_ = -1;
};

}  // namespace tolvar
