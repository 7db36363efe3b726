#pragma once

#include <optional>

class QLabel;
class QWidget;

namespace tolvar {

// What the caption of a control takes on the screen in the control's own font and style.

// A label, button, check box, radio button or group box: a control whose caption is drawn in
// one line unless it is a label of several lines.
bool IsCaptionControl(const QWidget* control);
bool IsCheckOrRadio(const QWidget* control);

// The width the control needs to show its whole caption, 0 for an empty one: a label's text
// with its margins, a button's or check box's own size hint, a group box's title.
int CaptionWidthNeeded(const QWidget* control);

// The height of a check box's or radio button's content: its text or its box, the taller one.
int CheckContentHeight(const QWidget* control);

// The height of a label's text in one line, with its margins.
int LabelLineHeight(const QLabel* label);

// Whether a label of that height holds only one line of its font.
bool HoldsOneLine(const QLabel* label, int height);

// The height of a label's text wrapped at word boundaries into `width` pixels, with its
// margins; empty when a single word is wider than that, so wrapping alone cannot show it.
std::optional<int> WrappedLabelHeight(const QLabel* label, int width);

}  // namespace tolvar
