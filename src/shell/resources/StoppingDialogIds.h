#pragma once

// Ids of the stopping dialog (dialog 145).
namespace tolvar::stopping_dialog {

inline constexpr int kDialogId = 145;
inline constexpr int kIdText = 1040;

}  // namespace tolvar::stopping_dialog
