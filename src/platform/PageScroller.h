#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QEvent;
class QScrollBar;
class QWidget;

namespace tolvar {

// Scroll bars for a window smaller than its pages need, as on a screen of high density: the
// pages stay the window's own children and are moved through the part of the window right of
// `left` by the bars, by the mouse wheel over them, and by EnsureVisible when the keyboard
// focus comes to a control out of view. A window that holds its pages shows no bar.
class PageScroller : public QObject {
  public:
    // `moved` runs whenever Offset changes.
    PageScroller(QWidget* window, int left, std::function<void()> moved);

    // Shows the bars the window's present size needs for pages that reach `needed` from the
    // window's corner; the room the pages then have, the window's size less the bars.
    QSize Layout(const QSize& needed);
    // How far the pages are moved up and to the left.
    QPoint Offset() const;
    // The part of the window in which the pages show.
    QRect View() const { return view_; }
    // Scrolls so that the control shows, as much of it as the view holds from its top-left
    // corner.
    void EnsureVisible(const QWidget* control);
    // Back to the top left corner of the pages.
    void ScrollHome();
    // Puts the bars over the pages, which are made after them.
    void Raise();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    int left_;
    std::function<void()> moved_;
    QScrollBar* across_;
    QScrollBar* down_;
    // Fills the square where both bars meet.
    QWidget* corner_;
    QRect view_;
};

}  // namespace tolvar
