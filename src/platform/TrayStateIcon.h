#pragma once

#include <QIcon>

namespace tolvar {

// What the notification-area icon tells of eserver at a glance.
enum class TrayMark { kStopped, kRunning, kEnded };

// The program's icon with a mark in its lower right corner: a green play sign while eserver
// runs, a grey square while it is stopped, a red exclamation mark after it ended by itself.
// Shapes as well as colours, so the state reads also without colour.
QIcon TrayStateIcon(TrayMark mark);

}  // namespace tolvar
