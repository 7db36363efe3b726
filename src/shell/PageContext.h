#pragma once

#include <string>

namespace tolvar {

class MainDialog;
class ServerSession;

// What a page may reach of the window that holds it: the session to send commands with, the
// program-wide path of the server executable, and the window itself for the closing sequence.
// Every pointer may be null for a page that stands alone (in tests).
struct PageContext {
    ServerSession* session = nullptr;
    std::string* serverExe = nullptr;
    MainDialog* mainWindow = nullptr;
};

}  // namespace tolvar
