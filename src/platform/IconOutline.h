#pragma once

#include <QColor>
#include <QIcon>
#include <QRect>

class QPainter;

namespace tolvar {

// The least contrast the edge of a picture keeps with what lies behind it, as guidelines ask
// of the parts of a graphic.
inline constexpr double kIconLeastContrast = 3.0;

// Paints `icon` centred in `rect` over `background`, as QIcon::paint does. Where too little of
// the picture's edge stands out from the background (a dark picture on a dark palette, a pale
// one on the highlight), an outline in `ink` is drawn round its shape first, so its shape shows
// whatever the theme drew. `ink` is the text colour of that background; one that does not
// contrast with it gives way to black or white.
void PaintIconWithOutline(QPainter& painter, const QRect& rect, const QIcon& icon, QIcon::Mode mode,
                          const QColor& background, const QColor& ink);

}  // namespace tolvar
