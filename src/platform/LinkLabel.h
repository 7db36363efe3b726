#pragma once

#include <QColor>
#include <QLabel>
#include <string>

#include "platform/TargetOpener.h"

namespace tolvar {

// A text that behaves as a hyperlink: coloured and underlined, a hand cursor, the target as its
// tooltip, lit in the highlight colour under the pointer, in the visited colour after it was
// opened, and as large as its text. A click opens the target; a failure beeps and says why.
class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // Takes over the label's text and font: an empty target becomes the text and an empty text
    // the target, the font gets its underline, and the label fits its text.
    void Attach();

    void SetTarget(const std::string& target);
    const std::string& Target() const { return target_; }
    void MarkVisited(bool visited);
    bool Visited() const { return visited_; }
    bool Hovering() const { return hovering_; }

    // Opens the target and reports the result code (above 32: opened).
    void OpenTarget(const std::string& target, TargetOpener::Done done);
    // The message box of a failed open.
    static void ShowOpenError(int code);

    // The colour the text has now.
    QColor TextColour() const;
    QColor LinkColour() const { return linkColour_; }
    QColor VisitedColour() const { return visitedColour_; }
    QColor HoverColour() const { return hoverColour_; }

  signals:
    // An open that a click started has ended with this result code.
    void Opened(int code);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void TakeColours();
    void Recolour();
    void OnClicked();

    QColor linkColour_;
    QColor visitedColour_;
    QColor hoverColour_;
    bool hovering_ = false;
    bool visited_ = false;
    bool underline_ = true;
    std::string target_;
    TargetOpener opener_;
};

}  // namespace tolvar
