#pragma once

#include <string>

namespace tolvar {

// What the window system lets the main window know and do about itself. X11 reports the
// window's place and its minimize, and takes a place and a raise; a Wayland compositor keeps the
// place to itself, never says that a window was minimized, and brings a window forward only for
// an activation token it handed out.
struct WindowAbilities {
    // The window's place on the screen can be read and set, so it is worth saving.
    bool knowsPlace = true;
    // A minimize reaches the window as a state change it can undo.
    bool knowsMinimized = true;

    // For the platform Qt runs on, by its name ("xcb", "wayland", "offscreen", ...).
    static WindowAbilities ForPlatform(const std::string& platformName);

    enum class Raise {
        kRestore,  // out of the minimized state, raised and activated
        kMapAnew,  // hidden and shown again: a window mapped anew is never left minimized
    };
    // How a second start brings back a window that is shown (not hidden in the tray): where a
    // minimize goes unseen, only a new map makes sure the window is on the screen again.
    Raise RaiseShown() const { return knowsMinimized ? Raise::kRestore : Raise::kMapAnew; }
};

}  // namespace tolvar
