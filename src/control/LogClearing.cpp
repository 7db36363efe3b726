#include "control/LogClearing.h"

#include <unistd.h>

#include "config/IniFile.h"

namespace tolvar {

bool LogClearRequested(const std::string& iniPath) {
    IniFile ini(iniPath);
    // Only the exact text counts; "True" or "1" keep the log, as eserver's own flags do.
    return ini.Load() && ini.GetString("Control", "clear", "false") == "true";
}

void ClearLogIfRequested(const std::string& iniPath, const std::string& logPath) {
    if (LogClearRequested(iniPath)) {
        ::unlink(logPath.c_str());
    }
}

}  // namespace tolvar
