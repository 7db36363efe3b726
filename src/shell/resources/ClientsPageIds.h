#pragma once

// Ids of the connected-clients page (dialog 138).
namespace tolvar::clients_page {

inline constexpr int kDialogId = 138;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdList = 1015;
inline constexpr int kIdMessage = 1007;
inline constexpr int kIdLimit = 1052;
inline constexpr int kIdCount = 1020;
inline constexpr int kIdRange = 1053;
inline constexpr int kIdRangeText = 1004;
inline constexpr int kIdRefresh = 1016;
inline constexpr int kIdPleaseWait = 1032;
inline constexpr int kIdAnswerCut = 1082;  // the list may be incomplete

inline constexpr int kRangeTextLimit = 20;

}  // namespace tolvar::clients_page
