#include "shell/Startup.h"

#include "config/IniFile.h"
#include "platform/InstanceChecker.h"
#include "platform/MessageBoxes.h"
#include "shell/ExecutableChoice.h"
#include "shell/MainDialog.h"
#include "shell/TextLocalizer.h"

namespace tolvar {

std::string ReadServerExe(const std::string& iniPath) {
    IniFile ini(iniPath);
    if (!ini.Load()) {
        return {};
    }
    return ini.GetString("Control", "serverExe", kDefaultServerExe);
}

int RunStartup(const StartupSteps& steps) {
    InstanceChecker instance(kApplicationTitle, steps.lockDirectory);
    if (instance.PreviousInstanceRunning()) {
        ApplicationBox(kAlreadyRunningMessage);
        return 0;
    }

    // The program-wide executable path: the Server page may change it, the session reads it
    // at every start.
    ServerExePath serverExe(ReadServerExe("tolvar.ini"));
    if (!ServerExeExists(serverExe.Get())) {
        ApplicationBox(kServerMissingMessage, BoxIcon::kWarning);
        return 0;
    }

    if (steps.loadLanguage) {
        steps.loadLanguage();
    }
    if (steps.runMainWindow) {
        steps.runMainWindow(serverExe);
    }
    return 0;
}

StartupSteps ProgramStartupSteps() {
    StartupSteps steps;
    steps.loadLanguage = [] { Localizer().LoadLanguageLibrary(); };
    steps.runMainWindow = [](ServerExePath& serverExe) {
        MainDialog dialog(serverExe);
        dialog.DoModal();
    };
    return steps;
}

}  // namespace tolvar
