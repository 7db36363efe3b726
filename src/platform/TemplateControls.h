#pragma once

#include <optional>
#include <vector>

class QWidget;

namespace tolvar {

// Marks a widget as control `id` at position `index` of its window's template, so that the
// controls can be found by id and walked in template order without any other bookkeeping.
void MarkTemplateControl(QWidget* control, int id, int index);

// The template id of a control, or empty for a widget that is no template control.
std::optional<int> ControlId(const QWidget* control);

// The template controls of a window (its direct children), in template order.
std::vector<QWidget*> TemplateControls(const QWidget* window);

// The first control of the window with that id, or null.
QWidget* FindControl(const QWidget* window, int id);

}  // namespace tolvar
