#pragma once

#include <string>

namespace tolvar {

// The server's folder, where eserver reads "tolvar.ini" and where this program must run.
// Started from a desktop menu the current folder is the home folder, so the program goes to a
// folder named on its command line, the folder of its last run, or one the operator chooses.

// True when the folder holds "tolvar.ini" or an executable named like eserver.
bool IsServerFolder(const std::string& folder);

// The file that keeps the folder of the last run: "tolvar-control/last-run.ini" in the user's
// configuration directory ($XDG_CONFIG_HOME, else ~/.config); `configDirectory`, when not
// empty, stands in for that directory.
std::string LastRunFile(const std::string& configDirectory);

// The folder of the last run, or empty when none was kept.
std::string RememberedFolder(const std::string& configDirectory);
// Keeps `folder` (an absolute path) as the folder of the last run; false when it cannot.
bool RememberFolder(const std::string& configDirectory, const std::string& folder);

// The current folder's absolute path.
std::string CurrentFolder();

}  // namespace tolvar
