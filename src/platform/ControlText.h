#pragma once

#include <string>

class QWidget;

namespace tolvar {

// The text of a control whatever its kind: the caption of a text, button, check box or group
// box, the contents of an edit field, the edit text of a combo box (the selected item of a
// drop-down list). Lists have no text of their own. A multi-line edit field gives and takes its
// lines separated by CR LF; a one-line field takes only the text before the first line break.
std::string ControlText(const QWidget* control);

// Sets that text. A caption set this way also becomes the control's name for assistive
// technology, and a label's text the name of the field it describes, so names follow the
// localized captions; the contents of a field never rename it. A new caption refits its window
// (see ControlFit.h).
void SetControlText(QWidget* control, const std::string& text);

// Names the control for assistive technology. The edit part of a combo box gets the same name,
// so the field is called the same whichever part a screen reader looks at.
void NameControl(QWidget* control, const std::string& name);

// Marks the control's name for assistive technology as taken from its caption, or a label as
// naming the field it is the buddy of; SetControlText then keeps those names current.
void NameFromCaption(QWidget* control);
void NameBuddyFromLabel(QWidget* label);

// Names the control by a name of its template, which may end in "#" and a language string id
// like a caption: the name shown meanwhile goes without it, and TemplateName keeps it whole.
void NameFromTemplate(QWidget* control, const std::string& name);
std::string TemplateName(const QWidget* control);

}  // namespace tolvar
