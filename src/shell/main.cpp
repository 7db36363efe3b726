// Tolvar-Control: a control panel for the eserver console server.
#include <QApplication>

#include "platform/FirstPaintNotice.h"
#include "platform/MessageBoxes.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-platform and the like) from the command line; the program
    // reads none of its own.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tolvar::kApplicationTitle));
    tolvar::FirstPaintNotice::InstallIfAsked(application);
    return tolvar::RunStartup(tolvar::ProgramStartupSteps());
}
