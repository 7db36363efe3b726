#include "control/WindowAbilities.h"

namespace tolvar {

WindowAbilities WindowAbilities::ForPlatform(const std::string& platformName) {
    WindowAbilities abilities;
    // Qt's Wayland plugins are "wayland", "wayland-egl" and the like.
    if (platformName.rfind("wayland", 0) == 0) {
        abilities.knowsPlace = false;
        abilities.knowsMinimized = false;
    }
    return abilities;
}

}  // namespace tolvar
