#pragma once

#include <string>

#include "config/SettingsStore.h"

namespace tolvar {

// Select: a fresh copy of the server list, then the operator's pick from it. True with the pick
// after OK. The list dialog opens also after a failed download: it reads whatever list the
// download left, and says so when there is none. `settings` may point the download elsewhere
// and bound its size.
bool ChooseSeedServer(SettingsStore& settings, std::string& address, int& port);

}  // namespace tolvar
