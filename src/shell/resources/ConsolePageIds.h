#pragma once

// Ids of the console page (dialog 160): eserver's output, the command entry, find, clear, save.
namespace tolvar::console_page {

inline constexpr int kDialogId = 160;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdOutput = 1070;
inline constexpr int kIdCommand = 1071;
inline constexpr int kIdSend = 1072;
inline constexpr int kIdFind = 1073;
inline constexpr int kIdFindNext = 1074;
inline constexpr int kIdFindPrevious = 1075;
inline constexpr int kIdClear = 1076;
inline constexpr int kIdSaveAs = 1077;
inline constexpr int kIdAutoRestart = 1078;

inline constexpr int kStringConsole = 100;  // the navigation item

}  // namespace tolvar::console_page
