#pragma once

#include "platform/DialogTemplate.h"

// Ids of the seed-server dialog (dialog 144); Select is the OK button, Cancel is kIdCancel.
namespace tolvar::seed_server_dialog {

inline constexpr int kDialogId = 144;
inline constexpr int kIdSelect = tolvar::kIdOk;
inline constexpr int kIdList = 1015;

inline constexpr int kStringCaption = 39;

}  // namespace tolvar::seed_server_dialog
