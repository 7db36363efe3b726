#pragma once

#include <string>

#include "config/SettingsStore.h"

namespace tolvar {

// eserver's log file in the current directory.
inline constexpr char kServerLogFile[] = "log";

// True when the settings' [Control] clear is on (exactly "true").
bool LogClearRequested(SettingsStore& store);

// Deletes the log at `logPath` when the settings ask for it. Whether the deletion worked is not
// examined: a log that is not there is as good as a deleted one.
void ClearLogIfRequested(SettingsStore& store, const std::string& logPath);

}  // namespace tolvar
