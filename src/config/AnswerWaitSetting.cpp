#include "config/AnswerWaitSetting.h"

#include <vector>

#include "config/SettingValue.h"

namespace tolvar {

std::chrono::milliseconds ReadAnswerWaitLimit(SettingsStore& store) {
    int value = ReadInteger(store.Read(), setting::kAnswerWaitMs);
    std::vector<std::string> silent;
    Repair(setting::kAnswerWaitMs, value, silent);
    return std::chrono::milliseconds(value);
}

}  // namespace tolvar
