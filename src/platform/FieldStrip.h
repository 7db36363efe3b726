#pragma once

class QWidget;

namespace tolvar {

// Lays a notice and the button beside it over the bottom of a scrolling field (a multi-line
// edit): inside the field's frame and left of its scroll bar, so the scroll bar stays usable,
// as high as the notice's text needs at that width (a long one wraps) and the button needs, with
// the button at the right. Both then keep these places as their template places, so a later fit
// starts from them.
void PlaceOverFieldBottom(QWidget* field, QWidget* notice, QWidget* button);

}  // namespace tolvar
