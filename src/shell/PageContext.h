#pragma once

#include <functional>

namespace tolvar {

class ServerExePath;
class ServerSession;

// What a page may reach of the window that holds it: the session to send commands with, the
// program-wide path of the server executable, and the window's closing sequence. Each may be
// null or empty for a page that stands alone (in tests).
struct PageContext {
    ServerSession* session = nullptr;
    ServerExePath* serverExe = nullptr;
    // Runs the main window's closing sequence, as its close box does.
    std::function<void()> requestClose;
    // Shows the console page with eserver's output.
    std::function<void()> showConsole;
    // The number of clients the latest "vc" answer listed, for the window to show.
    std::function<void(int)> clientsCounted;
};

}  // namespace tolvar
