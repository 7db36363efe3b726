#pragma once

#include <chrono>
#include <string>

namespace tolvar {

// [Control] answerWaitMs: how long after a command an answer of eserver's that is still growing
// is handed to the page that asked as it stands, marked as maybe incomplete. Read once at
// start-up.
inline constexpr char kAnswerWaitKey[] = "answerWaitMs";
// A 100,000-client listing comes whole within this on a busy machine; a server that never stops
// writing still lets the page show something, and say so, before the operator gives up on it.
inline constexpr int kDefaultAnswerWaitMs = 10000;
inline constexpr int kMinAnswerWaitMs = 1000;
inline constexpr int kMaxAnswerWaitMs = 600000;

// The key's value from the INI file at `iniPath`; the default when the file or the key is
// missing, or the value is not a number from kMinAnswerWaitMs to kMaxAnswerWaitMs.
std::chrono::milliseconds ReadAnswerWaitLimit(const std::string& iniPath);

}  // namespace tolvar
