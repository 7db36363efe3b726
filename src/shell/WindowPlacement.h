#pragma once

#include <QRect>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

// Where the main window was when it last closed: its normal (not maximized) geometry and whether
// it was maximized. Kept in "tolvar-control/window.ini" in the user's configuration directory,
// beside the file of the last run's folder.
struct WindowPlacement {
    QRect normal;
    bool maximized = false;
    // Whether `normal` holds a place as well as a size. A window system that does not tell a
    // window where it is (Wayland) leaves the place out; the size still counts.
    bool placed = true;

    // The file; `configDirectory`, when not empty, stands for $XDG_CONFIG_HOME.
    static std::string File(const std::string& configDirectory = {});
    // The remembered placement; none when the file is missing or damaged: a value that is no
    // whole number, a size of 0 or less, a place farther out than any screen reaches. A size
    // larger than any screen is kept (at most the largest widget), for OnScreens to cut.
    // A file without a place (neither x nor y) loads unplaced.
    static std::optional<WindowPlacement> Load(const std::string& configDirectory = {});
    // Unplaced, the place the file holds stays, for a desktop that does tell it.
    bool Save(const std::string& configDirectory = {}) const;
    // Whether the title strip of the normal geometry shows on one of these screen areas, so the
    // operator can still reach the window with the mouse.
    bool ShowsOn(const std::vector<QRect>& screens) const;
    // The normal geometry for these screen areas: on the screen that shows most of its title
    // strip, cut to that screen where it is wider or taller (and then at its edge); none when no
    // screen shows the title strip.
    std::optional<QRect> OnScreens(const std::vector<QRect>& screens) const;
    // The normal size cut to the largest of these screen areas, for a window the window system
    // places itself; the size as it is without screens.
    QSize SizeOnScreens(const std::vector<QRect>& screens) const;
};

}  // namespace tolvar
