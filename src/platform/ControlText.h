#pragma once

#include <string>

class QWidget;

namespace tolvar {

// The text of a control whatever its kind: the caption of a text, button, check box or group
// box, the contents of an edit field, the edit text of a combo box (the selected item of a
// drop-down list). Lists have no text of their own. A multi-line edit field gives and takes its
// lines separated by CR LF.
std::string ControlText(const QWidget* control);

// Sets that text. A caption set this way also becomes the control's name for assistive
// technology, and a label's text the name of the field it describes, so names follow the
// localized captions; a new caption refits its window (see ControlFit.h).
void SetControlText(QWidget* control, const std::string& text);

// Marks the control's name for assistive technology as taken from its caption, or a label as
// naming the field it is the buddy of; SetControlText then keeps those names current.
void NameFromCaption(QWidget* control);
void NameBuddyFromLabel(QWidget* label);

}  // namespace tolvar
