#include "service/ServiceCommandLine.h"

namespace tolvar {

ServiceCommandLine ParseServiceCommandLine(const std::vector<std::string>& arguments) {
    ServiceCommandLine line;
    bool optionsEnded = false;
    std::vector<std::string> folders;
    for (const std::string& argument : arguments) {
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

namespace {

// The help and the manual page are made from these, so the two cannot drift apart.
constexpr char kPurpose[] = "runs eserver in its folder as a service, without a window";

constexpr const char* kDescription[] = {
    "Runs eserver in DIRECTORY, the folder of its \"tolvar.ini\", as a service without a",
    "window: starts it at once, starts it again after an end nobody asked for (unless",
    "[Control] autoRestart=false), watches the public address when Stay connected is",
    "set, asks for its statistics every [Service] statsSeconds (10), and stops it with",
    "\"quit\" on SIGTERM or SIGINT; a second signal ends it at once. SIGHUP reads the",
    "settings again. One line per event goes to standard error, with the journal's",
    "priorities when systemd started it; systemd hears of the start, the stop and the",
    "state through NOTIFY_SOCKET, and the watchdog is served when it asks for one.",
};

struct HelpOption {
    const char* shortName;
    const char* longName;
    const char* text;
};

constexpr HelpOption kOptions[] = {
    {"-h", "--help", "print this help and exit"},
    {"-V", "--version", "print the version and exit"},
};

struct ExitStatus {
    int code;
    const char* text;
};

constexpr ExitStatus kExitStatuses[] = {
    {kServiceExitOk, "stopped by a signal"},
    {kServiceExitFailure, "the folder's lock or the start failed otherwise"},
    {kServiceExitUsage, "the command line was refused"},
    {kServiceExitNoFolder, "the folder cannot be entered"},
    {kServiceExitNoExecutable, "no eserver program in the folder"},
    {kServiceExitFolderServed, "another program already serves the folder"},
};

// roff takes a leading dot or quote as a request and a backslash as an escape; a hyphen in an
// option must stay a hyphen when copied from the page.
std::string Roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

}  // namespace

std::string ServiceUsageText(const std::string& programName) {
    std::string text = "Usage: " + programName + " [options] DIRECTORY\n";
    for (const char* line : kDescription) {
        text += std::string(line) + "\n";
    }
    text += "\nOptions:\n";
    for (const HelpOption& option : kOptions) {
        std::string names = std::string("  ") + option.shortName + ", " + option.longName;
        names.resize(17, ' ');
        text += names + option.text + "\n";
    }
    text += "\nExit status:\n";
    for (const ExitStatus& status : kExitStatuses) {
        text += "  " + std::to_string(status.code) + "  " + status.text + "\n";
    }
    return text;
}

std::string ServiceManualPage(const std::string& version, const std::string& date) {
    std::string page = ".TH TOLVARD 1 \"" + date + "\" \"Tolvar-Control " + version +
                       "\" \"User Commands\"\n.SH NAME\ntolvard \\- " + Roff(kPurpose) +
                       "\n.SH SYNOPSIS\n.B tolvard\n[\\fIOPTION\\fR]... \\fIDIRECTORY\\fR\n"
                       ".SH DESCRIPTION\n";
    for (const char* line : kDescription) {
        page += Roff(line) + "\n";
    }
    page += ".SH OPTIONS\n";
    for (const HelpOption& option : kOptions) {
        page += ".TP\n.B " + Roff(option.shortName) + ", " + Roff(option.longName) + "\n" +
                Roff(option.text) + "\n";
    }
    page += ".SH EXIT STATUS\n";
    for (const ExitStatus& status : kExitStatuses) {
        page += ".TP\n.B " + std::to_string(status.code) + "\n" + Roff(status.text) + "\n";
    }
    page +=
        ".SH FILES\n.TP\n.I tolvar.ini\nthe server's settings, in the server's folder\n"
        ".TP\n.I tolvar.lock\nheld while a program runs eserver in the folder\n"
        ".SH SEE ALSO\n.BR tolvar (1)\n";
    return page;
}

std::string ServiceVersionText() {
    return std::string("tolvard (Tolvar-Control) ") + TOLVAR_VERSION + "\n";
}

}  // namespace tolvar
