#include "shell/ProgramHelp.h"

#include <array>

#include "config/SettingDeclarations.h"
#include "text/RoffText.h"

namespace tolvar {
namespace {

struct HelpOption {
    const char* shortName;  // empty: none
    const char* longName;
    const char* text;
};

// What the program is, after "A" in the help and as the manual page's name line.
constexpr char kPurpose[] = "control panel for eserver, the console server of the eTolvar network";

constexpr std::array<HelpOption, 3> kOptions{{
    {"", "--start", "start eserver as soon as the window is up, as Start does"},
    {"-h", "--help", "print this help and exit"},
    {"", "--version", "print the version and exit"},
}};

constexpr char kQtOptions[] = "Qt's own options, such as -platform, are accepted as well.";

std::string Quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// The folder the program runs in, in the words of both forms; line breaks are the caller's.
std::string FolderParagraph(const char* lineBreak) {
    const std::string file = Quoted(kSettingsFileName);
    return "The program runs in the server's folder, where eserver reads " + file + "." +
           lineBreak +
           "DIRECTORY names that folder. Without it the current folder is used when it" + " holds" +
           lineBreak + file + " or an eserver program, else the folder of the last run," +
           " else the" + lineBreak + "program asks for the folder.";
}

}  // namespace

std::string UsageText(const std::string& programName) {
    std::string text = "Usage: " + programName + " [OPTION]... [DIRECTORY]\nA " + kPurpose +
                       ".\n\n" + FolderParagraph("\n") + "\n\n";
    for (const HelpOption& option : kOptions) {
        std::string names =
            *option.shortName ? std::string("  ") + option.shortName + ", " : std::string("      ");
        names += option.longName;
        names.resize(17, ' ');
        text += names + option.text + "\n";
    }
    return text + "\n" + kQtOptions + "\n";
}

std::string ManualPage(const std::string& version, const std::string& date) {
    std::string page = ".TH TOLVAR 1 \"" + date + "\" \"Tolvar-Control " + version +
                       "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "tolvar \\- " +
                       RoffText(kPurpose) +
                       "\n"
                       ".SH SYNOPSIS\n"
                       ".B tolvar\n"
                       "[\\fIOPTION\\fR]... [\\fIDIRECTORY\\fR]\n"
                       ".SH DESCRIPTION\n" +
                       RoffText(FolderParagraph(" ")) + "\n.SH OPTIONS\n";
    for (const HelpOption& option : kOptions) {
        page += ".TP\n.B ";
        if (*option.shortName) {
            page += RoffText(option.shortName) + ", ";
        }
        page += RoffText(option.longName) + "\n" + RoffText(option.text) + "\n";
    }
    page += ".PP\n" + RoffText(kQtOptions) + "\n";
    page +=
        ".SH FILES\n"
        ".TP\n.I " +
        RoffText(kSettingsFileName) +
        "\nthe server's settings, in the server's folder\n"
        ".TP\n.I $XDG_CONFIG_HOME/tolvar\\-control/last\\-run.ini\n"
        "the folder of the last run (~/.config when XDG_CONFIG_HOME is not set)\n";
    return page;
}

}  // namespace tolvar
