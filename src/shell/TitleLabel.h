#pragma once

#include <QColor>
#include <QLabel>

namespace tolvar {

// The title of a page: its text in dark teal with a cyan edge one pixel below it. On a palette
// whose window the teal does not read on (a dark theme), both colours are lightened or darkened
// until they do.
class TitleLabel : public QLabel {
  public:
    static inline const QColor kEdgeColour{0, 255, 255};
    static inline const QColor kTextColour{0, 102, 102};

    explicit TitleLabel(QWidget* parent = nullptr);

    // The colours the title is drawn in with the current palette.
    QColor TextColour() const;
    QColor EdgeColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvar
