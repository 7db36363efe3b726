#include "config/AdvancedSettings.h"

namespace tolvar {

bool AdaptSoftLimit(AdvancedSettings& settings) {
    if (static_cast<unsigned>(settings.softLimit) <= static_cast<unsigned>(settings.hardLimit)) {
        return false;
    }
    settings.softLimit = settings.hardLimit;
    return true;
}

}  // namespace tolvar
