#pragma once

#include <QIcon>

namespace tolvar {

// The navigation images, in the order of the window's items.
enum NavigationImage : int {
    kImageServer = 0,
    kImageAdvanced = 1,
    kImageClients = 2,
    kImageStatistics = 3,
    kImageAbout = 4,
    kImageKnownServers = 5,
    kImageConsole = 6,
    kNavigationImageCount = 7,
};

QIcon ProgramIcon();  // the program's own icon, drawn by our code (no third-party art)
// Images 0..6 (0 server, 1 advanced, 2 clients, 3 statistics, 4 about, 5 known servers,
// 6 console): the
// desktop icon theme's icon when the theme has a fitting one (at least 32 x 32), else a simple
// drawn fallback of ours. An image outside the range gets the program icon.
QIcon NavigationIcon(int image);
// Only the drawn fallback, whatever the theme holds.
QIcon FallbackNavigationIcon(int image);

}  // namespace tolvar
