#pragma once

#include <functional>
#include <string>

#include "console/ServerExePath.h"

namespace tolvar {

inline constexpr char kDefaultServerExe[] = "eserver-16.41.i686-win32.exe";
inline constexpr char kAlreadyRunningMessage[] = "TolvarControl is running already";
// The text names the default executable whatever "tolvar.ini" names: it is the message the
// operators know.
inline constexpr char kServerMissingMessage[] =
    "'eserver-16.41.i686-win32.exe'\nmust be in the same directory!\nTolvar Controll will exit now";

// [Control] serverExe of the file at `iniPath`, or its default; empty when the file did not load.
std::string ReadServerExe(const std::string& iniPath);

struct StartupSteps {
    // Directory of the single-instance lock; empty: the user's runtime directory.
    std::string lockDirectory;
    // Loads the language library; its result does not matter, the captions then keep their
    // template texts.
    std::function<void()> loadLanguage;
    // Runs the main window modally with the program-wide server executable path.
    std::function<void(ServerExePath& serverExe)> runMainWindow;
};

// The program's start: refuses a second instance, finds the server executable named in
// "tolvar.ini" in the current directory, loads the language library and runs the main window.
// The two refusals are shown before the language library is loaded, so they are never
// translated. Returns the process's exit code.
int RunStartup(const StartupSteps& steps);

// The steps of the real program: Vocabin.so beside the executable, the MainDialog.
StartupSteps ProgramStartupSteps();

}  // namespace tolvar
