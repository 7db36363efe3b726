#include "control/LogClearing.h"

#include <unistd.h>

#include "config/SettingValue.h"

namespace tolvar {

bool LogClearRequested(SettingsStore& store) {
    // Only the exact text counts; "True" or "1" keep the log, as eserver's own flags do.
    return ReadFlag(store.Read(), setting::kClearLog);
}

void ClearLogIfRequested(SettingsStore& store, const std::string& logPath) {
    if (LogClearRequested(store)) {
        ::unlink(logPath.c_str());
    }
}

}  // namespace tolvar
