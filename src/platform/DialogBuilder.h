#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/DialogTemplate.h"

namespace tolvar {

// Makes the widget of a control that its window wants of a class of its own (a title label, a
// link), or returns null for the standard widget of the control's kind.
using CustomControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

// The window flags of a dialog made from the template: a plain child widget for a page, a
// window with the title bar and boxes the template asks for otherwise.
Qt::WindowFlags WindowFlagsFor(const DialogTemplate& dialog);

// Gives the window the template's caption and client size, converted with its font.
void ApplyDialogFrame(QWidget* window, const DialogTemplate& dialog);

// Creates the template's controls as children of `window`, in template order, at their places
// converted from dialog units with the window's font, with their captions, styles, tab order,
// label buddies and names for assistive technology, each caption fitted to the room it needs
// (see ControlFit.h). Returns them in template order.
std::vector<QWidget*> BuildControls(QWidget* window, const DialogTemplate& dialog,
                                    const CustomControlFactory& custom = {});

}  // namespace tolvar
