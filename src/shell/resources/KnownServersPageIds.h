#pragma once

// Ids of the known-servers page (dialog 151).
namespace tolvar::known_servers_page {

inline constexpr int kDialogId = 151;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdList = 1015;
inline constexpr int kIdRefresh = 1016;
inline constexpr int kIdWorkingOnly = 1031;
inline constexpr int kIdPleaseWait = 1032;
inline constexpr int kIdAnswerCut = 1082;  // the list may be incomplete
inline constexpr int kIdTotalUsers = 1020;
inline constexpr int kIdFiles = 1021;
inline constexpr int kIdWorkingServers = 1022;

}  // namespace tolvar::known_servers_page
