#include "platform/DialogMetrics.h"

#include <QFont>
#include <QFontMetrics>

namespace tolvar {

DialogUnits DialogUnitsFor(const QFont& font) {
    const QFontMetrics metrics(font);
    // The width of the 52 letters halved over 26 pairs and rounded: an average that does not
    // depend on the font's own idea of an average glyph.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits((letters / 26 + 1) / 2, metrics.height());
}

}  // namespace tolvar
