#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "config/SettingsStore.h"
#include "console/ServerExePath.h"
#include "remote/RemoteSession.h"
#include "shell/TextLocalizer.h"

namespace tolvar {

inline constexpr char kAlreadyRunningMessage[] = "TolvarControl is running already";
// What the folder question asks, in the language of `localizer`.
std::string FolderQuestion(const TextLocalizer& localizer = Localizer());

// The message of a missing server executable, naming the file that was looked for.
std::string ServerMissingMessage(const std::string& lookedFor);
// The message of a folder named on the command line that cannot be entered.
std::string FolderRefusedMessage(const std::string& folder, int error);

// The server executable and the name it was looked for by: [Control] serverExe of the settings
// when that is set, else the first executable of the current folder named like eserver (then
// `path` is empty when there is none, and `lookedFor` is the name pattern).
struct ServerExeChoice {
    std::string path;
    std::string lookedFor;
};
ServerExeChoice ChooseServerExe(SettingsStore& settings);
// The path alone.
std::string ReadServerExe(SettingsStore& settings);

struct StartupSteps {
    // Directory of the single-instance lock; empty: the user's runtime directory.
    std::string lockDirectory;
    // The server's folder named on the command line; empty: none.
    std::string folder;
    // Stands in for the user's configuration directory, where the folder of the last run is
    // kept; empty: the real one.
    std::string configDirectory;
    // Loads the language library; its result does not matter, the captions then keep their
    // template texts.
    std::function<void(SettingsStore& settings)> loadLanguage;
    // Runs the main window modally with the program-wide server executable path, the program's
    // store of "tolvar.ini" in the server's folder and the longest wait for an answer read from
    // it.
    std::function<void(ServerExePath& serverExe, SettingsStore& settings,
                       std::chrono::milliseconds answerWait)>
        runMainWindow;
    // Brings the running main window to the front when a later start asks for it, with the
    // activation token that start was given (empty: none); runs only while runMainWindow runs.
    std::function<void(const std::string& activationToken)> raiseMainWindow;

    // The service the window shows instead of running eserver itself; empty: none.
    std::string connect;
    // The service's password, asked of the operator when TOLVAR_TOKEN holds no token; empty:
    // the operator cancelled.
    std::function<std::string(const std::string& where)> askPassword;
    // Runs the main window modally on the session of that service, with the store of the
    // window's own options.
    std::function<void(SettingsStore& settings, const ServiceAddress& address)> runRemoteWindow;
};

// The file of the window's own options while it shows a service: "tolvar-control/remote.ini"
// in the user's configuration directory (or in `configDirectory`, when not empty); it is no
// server's folder, so nothing eserver reads is written.
std::string RemoteWindowFile(const std::string& configDirectory);

// The program's start: refuses a second instance (quietly when the first has shown its window at
// its request, with a box when the first could not be asked), goes
// into the server's folder (the one named, the current one when it is a server folder, the folder
// of the last run, or the one the operator chooses; Cancel ends the program), finds the server
// executable there, loads the language library and runs the main window. The refusals are shown
// before the language library is loaded, so they are never translated. Returns the process's exit
// code. With `connect` none of that: the window connects to that service, with the token of
// TOLVAR_TOKEN or the password the operator gives, and a second window may run beside it.
int RunStartup(const StartupSteps& steps);

// The steps of the real program: Vocabin beside the executable, the MainDialog; with
// `startServer` the window starts eserver once it runs, as its Start button does.
StartupSteps ProgramStartupSteps(bool startServer = false);

}  // namespace tolvar
