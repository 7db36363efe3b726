#pragma once

#include <string>

class QWidget;

namespace tolvar {

// The token with which the desktop started this program to bring its window forward: the
// Wayland activation token (XDG_ACTIVATION_TOKEN), else the X11 startup id (DESKTOP_STARTUP_ID);
// empty when it was started without one.
std::string StartActivationToken();

// Activates `window`, with the token a later start of the program was given, where the desktop
// hands out such tokens. Qt's Wayland platform takes the token from XDG_ACTIVATION_TOKEN for its
// next activation request through xdg_activation_v1 (when the compositor offers it), so the
// token is set for that request only: eserver, started later, must not inherit it.
void ActivateWindow(QWidget& window, const std::string& token);

}  // namespace tolvar
