#pragma once

#include <chrono>

#include "config/SettingsStore.h"

namespace tolvar {

// [Control] answerWaitMs: how long after a command an answer of eserver's that is still growing
// is handed to the page that asked as it stands, marked as maybe incomplete. Read once at
// start-up: the default when the file or the key is missing, or the value is no number within
// the setting's range.
std::chrono::milliseconds ReadAnswerWaitLimit(SettingsStore& store);

}  // namespace tolvar
