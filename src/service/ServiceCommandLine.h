#pragma once

#include <string>
#include <vector>

namespace tolvar {

// The exit codes of tolvard, for the operator and for the unit's restart rule: the refusals
// that a restart cannot mend have codes of their own.
enum ServiceExit : int {
    kServiceExitOk = 0,
    kServiceExitFailure = 1,       // the lock or the start-up failed otherwise
    kServiceExitUsage = 2,         // the command line was refused
    kServiceExitNoFolder = 3,      // the folder cannot be entered
    kServiceExitNoExecutable = 4,  // no eserver program to start
    kServiceExitFolderServed = 5,  // another program runs eserver in the folder
};

struct ServiceCommandLine {
    bool help = false;
    bool version = false;
    std::string folder;
    std::string error;  // why the command line is refused; empty when it is not
};

// `tolvard [options] DIRECTORY`: the options are --help (-h) and --version (-V); "--" ends
// them, so a folder may start with a dash.
ServiceCommandLine ParseServiceCommandLine(const std::vector<std::string>& arguments);

std::string ServiceUsageText(const std::string& programName);
std::string ServiceVersionText();

}  // namespace tolvar
