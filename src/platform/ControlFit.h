#pragma once

#include <QRect>
#include <optional>

class QWidget;

namespace tolvar {

// Templates are laid out in dialog units for the Windows dialog font, and a caption can be longer
// than its place once it is drawn in the desktop's font or replaced by a language text. Fitting
// gives every caption the room it needs while the template places stay as they are:
// - a one-line label is as tall as its line, at the top of its place where its text is drawn;
// - a check box or radio button is as tall as its content, centred in its place (as Windows
//   draws one), and where that still reaches into a neighbour above or below it moves away from
//   it within the free room between its neighbours;
// - a one-line caption that needs more width than its place grows away from its alignment (a
//   left-aligned one to the right) up to the next control on its row, the frame of the group it
//   lies in or the window's margin, then, where that side is full, the other way;
// - a label that still does not fit wraps at word boundaries where the room below it holds the
//   extra lines; otherwise a caption stopped only by the window's margin widens the window;
// - a "fit to text" label is exactly as wide and as high as its text, on the side its alignment
//   keeps.
// Every fit starts again from the template places, so a caption that becomes shorter gives its
// room back. Controls never grow over another control, hidden ones included (they may be shown
// later), except over those the template nests inside them (a group and its buttons).

// Remembers the control's current geometry as its template place, where every fit starts.
void RememberTemplatePlace(QWidget* control);
std::optional<QRect> TemplatePlace(const QWidget* control);

// Makes a label "fit to text".
void SetFitToText(QWidget* label, bool on);
bool IsFitToText(const QWidget* label);

// Fits the window's template controls and from then on refits it whenever a caption changes.
void StartFitting(QWidget* window);
// Fits the window's template controls now.
void FitControls(QWidget* window);
// Refits the control's window after its caption changed, if the window is fitted.
void RefitAfterCaptionChange(QWidget* control);

// Holds back the refits of a window during a run of caption changes (such as localizing every
// control) and fits it once when the last deferral ends.
class FitDeferral {
  public:
    explicit FitDeferral(QWidget* window);
    ~FitDeferral();
    FitDeferral(const FitDeferral&) = delete;
    FitDeferral& operator=(const FitDeferral&) = delete;

  private:
    QWidget* window_;
};

}  // namespace tolvar
