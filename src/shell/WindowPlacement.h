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

    // The file; `configDirectory`, when not empty, stands for $XDG_CONFIG_HOME.
    static std::string File(const std::string& configDirectory = {});
    // The remembered placement; none when the file is missing or holds no usable size.
    static std::optional<WindowPlacement> Load(const std::string& configDirectory = {});
    bool Save(const std::string& configDirectory = {}) const;
    // Whether the title strip of the normal geometry shows on one of these screen areas, so the
    // operator can still reach the window with the mouse.
    bool ShowsOn(const std::vector<QRect>& screens) const;
};

}  // namespace tolvar
