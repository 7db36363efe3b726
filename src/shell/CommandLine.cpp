#include "shell/CommandLine.h"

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

std::string VersionText() {
    return "Tolvar-Control " TOLVAR_VERSION "\n";
}

}  // namespace tolvar
