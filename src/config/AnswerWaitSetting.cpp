#include "config/AnswerWaitSetting.h"

#include "config/IniFile.h"

namespace tolvar {

std::chrono::milliseconds ReadAnswerWaitLimit(const std::string& iniPath) {
    IniFile ini(iniPath);
    int value = kDefaultAnswerWaitMs;
    if (ini.Load()) {
        value = ini.GetInt("Control", kAnswerWaitKey, std::to_string(kDefaultAnswerWaitMs));
    }
    if (value < kMinAnswerWaitMs || value > kMaxAnswerWaitMs) {
        value = kDefaultAnswerWaitMs;
    }
    return std::chrono::milliseconds(value);
}

}  // namespace tolvar
