// Tolvar-Control: a control panel for the eserver console server.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FirstPaintNotice.h"
#include "platform/MessageBoxes.h"
#include "shell/CommandLine.h"
#include "shell/ProgramHelp.h"
#include "shell/Startup.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// Prints the help, the version or the refusal of the command line; the exit code.
int PrintText(const tolvar::CommandLine& line, const char* programName) {
    if (!line.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName, line.error.c_str(),
                     programName);
        return 2;
    }
    std::fputs(line.help ? tolvar::UsageText(programName).c_str() : tolvar::VersionText().c_str(),
               stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* programName = argc > 0 ? argv[0] : "tolvar";
    // The help and the version need no display, so they are printed before Qt opens one.
    if (tolvar::AsksForTextOnly(Arguments(argc, argv))) {
        return PrintText(tolvar::ParseCommandLine(Arguments(argc, argv)), programName);
    }
    // Qt takes its own options (-platform and the like) out of the command line first.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tolvar::kApplicationTitle));
    const tolvar::CommandLine line = tolvar::ParseCommandLine(Arguments(argc, argv));
    if (!line.error.empty()) {
        return PrintText(line, programName);
    }
    tolvar::FirstPaintNotice::InstallIfAsked(application);
    tolvar::StartupSteps steps = tolvar::ProgramStartupSteps(line.startServer);
    steps.folder = line.folder;
    steps.connect = line.connect;
    return tolvar::RunStartup(steps);
}
