#pragma once

#include <string>
#include <vector>

namespace tolvar {

// What the program was asked on its command line, once Qt has taken its own options.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool startServer = false;  // start eserver as soon as the window is up
    std::string folder;        // the server's folder to change into; empty: none named
    // The service the window shows instead of a server of its own ("http://127.0.0.1:4680");
    // empty: none. Its token or password never comes on the command line, which other users
    // can read.
    std::string connect;
    std::string error;  // why the command line was refused; empty when it was not
};

// Reads the arguments after the program's name: "--help" (or "-h"), "--version", "--start",
// "--connect URL" (or "--connect=URL", http:// or https://), and at most one folder. "--" ends the
// options, so a folder whose name starts with "-" can be named.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// True when the arguments ask for the help or the version, which are printed without a window
// and so before the display is opened.
bool AsksForTextOnly(const std::vector<std::string>& arguments);

// The text printed for --version; the help is ProgramHelp's.
std::string VersionText();

}  // namespace tolvar
