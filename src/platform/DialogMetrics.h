#pragma once

#include "platform/DialogUnits.h"

class QFont;

namespace tolvar {

// The dialog units of a font: its average character width measured over the Latin letters, and
// its line height. The dialogs use the desktop's default UI font.
DialogUnits DialogUnitsFor(const QFont& font);

}  // namespace tolvar
