#include "shell/CommandLine.h"

#include "config/SettingDeclarations.h"

namespace tolvar {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (options && argument == "--version") {
            line.version = true;
        } else if (options && argument == "--start") {
            line.startServer = true;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            line.error = "unknown option '" + argument + "'";
        } else if (line.folder.empty() && !argument.empty()) {
            line.folder = argument;
        } else {
            line.error = "only one folder may be named";
        }
    }
    return line;
}

bool AsksForTextOnly(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            return true;
        }
    }
    return false;
}

std::string UsageText(const std::string& programName) {
    const std::string file = std::string("\"") + kSettingsFileName + "\"";
    return "Usage: " + programName +
           " [OPTION]... [DIRECTORY]\n"
           "A control panel for eserver, the console server of the eTolvar network.\n"
           "\n"
           "The program runs in the server's folder, where eserver reads " +
           file +
           ".\n"
           "DIRECTORY names that folder. Without it the current folder is used when it holds\n" +
           file +
           " or an eserver program, else the folder of the last run, else the\n"
           "program asks for the folder.\n"
           "\n"
           "      --start    start eserver as soon as the window is up, as Start does\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Qt's own options, such as -platform, are accepted as well.\n";
}

std::string VersionText() {
    return "Tolvar-Control " TOLVAR_VERSION "\n";
}

}  // namespace tolvar
