#pragma once

#include <QColor>
#include <QLabel>

namespace tolvar {

// The title of a page: its text in dark teal with a cyan edge one pixel below it.
class TitleLabel : public QLabel {
  public:
    static inline const QColor kEdgeColour{0, 255, 255};
    static inline const QColor kTextColour{0, 102, 102};

    explicit TitleLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvar
