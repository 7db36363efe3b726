#include "config/AdvancedUpdates.h"

#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"

namespace tolvar {

using namespace setting;

AdvancedUpdate LowIdUpdate(const AdvancedSettings& settings) {
    return {{Assignment(kLowIdEnable, settings.lowIdEnable),
             Assignment(kLowIdPercent, settings.lowIdPercent)},
            "updated LowID parameters"};
}

AdvancedUpdate LimitsUpdate(const AdvancedSettings& settings) {
    return {
        {Assignment(kHardLimit, settings.hardLimit), Assignment(kSoftLimit, settings.softLimit)},
        "updated Limit parameters"};
}

AdvancedUpdate ZlibUpdate(const AdvancedSettings& settings) {
    return {{Assignment(kZlibEnable, settings.zlibEnable),
             Assignment(kZlibClientsOnly, settings.zlibClientsOnly),
             Assignment(kZlibLevel, settings.zlibLevel)},
            "updated zlib parameters"};
}

}  // namespace tolvar
