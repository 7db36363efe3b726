#pragma once

#include <string>

namespace tolvar {

// eserver's log file in the current directory.
inline constexpr char kServerLogFile[] = "log";

// True when the settings file at `iniPath` loads and its [Control] clear is exactly "true".
bool LogClearRequested(const std::string& iniPath);

// Deletes the log at `logPath` when the settings ask for it. Whether the deletion worked is not
// examined: a log that is not there is as good as a deleted one.
void ClearLogIfRequested(const std::string& iniPath, const std::string& logPath);

}  // namespace tolvar
