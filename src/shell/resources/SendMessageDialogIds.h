#pragma once

#include "platform/DialogTemplate.h"

// Ids of the send-message dialog (dialog 149); its buttons are kIdOk and kIdCancel.
namespace tolvar::send_message_dialog {

inline constexpr int kDialogId = 149;
inline constexpr int kIdPrompt = 1040;
inline constexpr int kIdMessage = 1007;

inline constexpr int kStringCaption = 46;

}  // namespace tolvar::send_message_dialog
