#pragma once

#include "platform/DialogTemplate.h"

// Ids of the dial-up dialog (dialog 150); its buttons are kIdOk and kIdCancel.
namespace tolvar::dialup_dialog {

inline constexpr int kDialogId = 150;
inline constexpr int kIdPrompt = 1040;
inline constexpr int kIdEntries = 1029;

inline constexpr int kStringCaption = 38;

}  // namespace tolvar::dialup_dialog
