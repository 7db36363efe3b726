#include "shell/CommandLine.h"

namespace tolvar {

namespace {

constexpr char kConnectOption[] = "--connect";

bool IsServiceUrl(const std::string& text) {
    for (const std::string scheme : {"http://", "https://"}) {
        if (text.size() > scheme.size() && text.compare(0, scheme.size(), scheme) == 0) {
            return text.find_first_of(" \t\r\n") == std::string::npos;
        }
    }
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    bool wantsUrl = false;
    for (const std::string& argument : arguments) {
        if (wantsUrl) {
            wantsUrl = false;
            line.connect = argument;
            if (!IsServiceUrl(argument)) {
                line.error = "'" + argument + "' is no http:// or https:// address";
            }
        } else if (options && argument == kConnectOption) {
            wantsUrl = true;
        } else if (options && argument.rfind(std::string(kConnectOption) + "=", 0) == 0) {
            line.connect = argument.substr(sizeof kConnectOption);
            if (!IsServiceUrl(line.connect)) {
                line.error = "'" + line.connect + "' is no http:// or https:// address";
            }
        } else if (options && argument == "--") {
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
    if (wantsUrl) {
        line.error = "--connect needs the service's address";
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
