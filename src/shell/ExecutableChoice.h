#pragma once

#include <string>
#include <vector>

namespace tolvar {

// The name pattern of the server executables the Server page offers.
inline constexpr char kServerExecutablePattern[] = "eserver*";

// True when `serverExe` names at least one existing file: a name in the current directory, a
// path, or a pattern with "*" and "?" (the launch later uses the text as it stands).
bool ServerExeExists(const std::string& serverExe);

// The regular files of the current directory that match the pattern and that we may execute.
std::vector<std::string> ServerExecutables();

// Which of the listed names (in the order the list shows them) to select: the one equal to the
// program-wide name, compared case-sensitively, else the first; -1 for an empty list.
int ExecutableToSelect(const std::vector<std::string>& listed, const std::string& programWide);

}  // namespace tolvar
