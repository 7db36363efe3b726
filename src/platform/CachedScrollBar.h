#pragma once

#include <QScrollBar>
#include <QString>

namespace tolvar {

// A scroll bar that keeps its pictures and shows one again while nothing it depends on has
// changed: its size, range, position, state, palette and style. The style's scroll bars are
// drawn with gradient fills, which the raster engine hands to a pool of threads for a bar of
// any length; a list refilled with as many rows as before then costs a copy of the picture.
// While the pointer is over it or a button is held, it is painted as every scroll bar is.
class CachedScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString KeyOf(const QStyleOptionSlider& option) const;
};

}  // namespace tolvar
