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
    kServiceExitApiRefused = 6,    // the API's settings or access file do not allow it to start
};

// What a command line asks of the API's access file instead of running the service.
enum class AccessCommand { kNone, kSetPassword, kNewToken, kRevokeToken };

struct ServiceCommandLine {
    bool help = false;
    bool version = false;
    AccessCommand access = AccessCommand::kNone;
    std::string tokenName;  // of --new-token and --revoke-token
    std::string folder;
    std::string error;  // why the command line is refused; empty when it is not
};

// `tolvard [options] DIRECTORY`: the options are --help (-h), --version (-V),
// --set-password, --new-token NAME and --revoke-token NAME (one of the last three at most);
// "--" ends them, so a folder may start with a dash.
ServiceCommandLine ParseServiceCommandLine(const std::vector<std::string>& arguments);

std::string ServiceUsageText(const std::string& programName);
std::string ServiceVersionText();

}  // namespace tolvar
