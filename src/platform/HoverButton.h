#pragma once

#include <QToolButton>

namespace tolvar {

// A flat button that lights up under the pointer. At rest it keeps a thin frame, so it reads as
// a button and not as a stray label beside the fields it acts on.
class HoverButton : public QToolButton {
  public:
    explicit HoverButton(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvar
