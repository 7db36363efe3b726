#pragma once

#include <QGroupBox>

namespace tolvar {

// A group box drawn the way the templates expect one: its frame line runs through the middle of
// its title, so the controls that the template places just below the title lie inside the frame.
// (The desktop style would put the whole title above the frame and the frame's top line through
// those controls.)
class GroupFrame : public QGroupBox {
    Q_OBJECT

  public:
    explicit GroupFrame(QWidget* parent = nullptr);

    // Where the title is drawn, in the box's own coordinates; empty without a title.
    QRect TitleRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvar
