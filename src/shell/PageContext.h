#pragma once

#include <functional>

namespace tolvar {

class ServerExePath;
class Session;
class SettingsStore;

// What a page may reach of the window that holds it: the session to send commands with, the
// program-wide path of the server executable, the window's closing sequence, and the program's
// store of "tolvar.ini". Each may be null or empty for a page that stands alone (in tests).
struct PageContext {
    Session* session = nullptr;
    ServerExePath* serverExe = nullptr;
    // Runs the main window's closing sequence, as its close box does.
    std::function<void()> requestClose;
    // Shows the console page with eserver's output.
    std::function<void()> showConsole;
    // The number of clients the latest "vc" answer listed, for the window to show.
    std::function<void(int)> clientsCounted;
    // Every page reads and saves the settings through this one store.
    SettingsStore* settings = nullptr;
    // A program option of [Control] was changed and saved, for the window to follow it.
    std::function<void()> optionChanged = nullptr;
    // The restart rule gave up on a server that keeps ending.
    std::function<void()> restartGivenUp = nullptr;
};

}  // namespace tolvar
