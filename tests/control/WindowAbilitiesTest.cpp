// What each platform lets the window know, and how a second start brings it back there.
#include "control/WindowAbilities.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(WindowAbilities, WaylandKeepsThePlaceAndTheMinimizeToTheCompositor) {
    struct Case {
        const char* platform;
        bool knowsPlace;
        WindowAbilities::Raise raise;
    };
    const Case cases[] = {
        {"xcb", true, WindowAbilities::Raise::kRestore},
        {"offscreen", true, WindowAbilities::Raise::kRestore},
        {"wayland", false, WindowAbilities::Raise::kMapAnew},
        {"wayland-egl", false, WindowAbilities::Raise::kMapAnew},
        {"", true, WindowAbilities::Raise::kRestore},
    };
    for (const Case& c : cases) {
        const WindowAbilities abilities = WindowAbilities::ForPlatform(c.platform);
        EXPECT_EQ(abilities.knowsPlace, c.knowsPlace) << c.platform;
        EXPECT_EQ(abilities.RaiseShown(), c.raise) << c.platform;
    }
}

}  // namespace
}  // namespace tolvar
