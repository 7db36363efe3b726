#include "service/ServiceCommandLine.h"

namespace tolvar {

ServiceCommandLine ParseServiceCommandLine(const std::vector<std::string>& arguments) {
    ServiceCommandLine line;
    bool optionsEnded = false;
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool accessOption = argument == "--set-password" || argument == "--new-token" ||
                                  argument == "--revoke-token";
        if (!optionsEnded && accessOption) {
            if (line.access != AccessCommand::kNone) {
                line.error = "one of --set-password, --new-token and --revoke-token at a time";
                return line;
            }
            if (argument == "--set-password") {
                line.access = AccessCommand::kSetPassword;
                continue;
            }
            if (i + 1 >= arguments.size()) {
                line.error = "'" + argument + "' needs the token's NAME";
                return line;
            }
            line.access =
                argument == "--new-token" ? AccessCommand::kNewToken : AccessCommand::kRevokeToken;
            line.tokenName = arguments[++i];
            continue;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            line.help = true;
        } else if (!optionsEnded && (argument == "-V" || argument == "--version")) {
            line.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            line.error = "unknown option '" + argument + "'";
            return line;
        } else {
            folders.push_back(argument);
        }
    }
    if (line.help || line.version) {
        return line;
    }
    if (folders.empty()) {
        line.error = "the server's folder is missing";
    } else if (folders.size() > 1) {
        line.error = "only one folder, please: '" + folders[1] + "' is one too many";
    } else if (folders.front().empty()) {
        line.error = "the folder's name is empty";
    } else {
        line.folder = folders.front();
    }
    return line;
}

std::string ServiceUsageText(const std::string& programName) {
    return "Usage: " + programName +
           " [options] DIRECTORY\n"
           "Runs eserver in DIRECTORY, the folder of its \"tolvar.ini\", as a service without a\n"
           "window: starts it at once, starts it again after an end nobody asked for (unless\n"
           "[Control] autoRestart=false), watches the public address when Stay connected is\n"
           "set, asks for its statistics every [Service] statsSeconds (10), and stops it with\n"
           "\"quit\" on SIGTERM or SIGINT. SIGHUP reads the settings again. One line per event\n"
           "goes to standard error, with the journal's priorities when systemd started it.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n"
           "  --set-password         read a new password for the API from standard input\n"
           "  --new-token NAME       make a token for scripts, print it once, keep its digest\n"
           "  --revoke-token NAME    remove the token of that name\n"
           "\n"
           "Exit status: 0 stopped by a signal, 1 failure, 2 bad command line, 3 folder cannot\n"
           "be entered, 4 no eserver program in the folder, 5 folder already served, 6 the API\n"
           "may not start as [Service] asks (listen, TLS, its access file).\n"
           "\n"
           "The API listens on [Service] listen (127.0.0.1:4680; off turns it off; the\n"
           "environment's TOLVARD_LISTEN stands above it). Its password\n"
           "is made at the first start, into the file tolvard-password of DIRECTORY.\n";
}

std::string ServiceVersionText() {
    return std::string("tolvard (Tolvar-Control) ") + TOLVAR_VERSION + "\n";
}

}  // namespace tolvar
