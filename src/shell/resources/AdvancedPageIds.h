#pragma once

// Ids of the Advanced page (dialog 136).
namespace tolvar::advanced_page {

inline constexpr int kDialogId = 136;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdMinClientVersion = 1007;
inline constexpr int kIdMaxClientVersion = 1008;
inline constexpr int kIdMinEmuleVersion = 1009;
inline constexpr int kIdLowIdEnable = 1046;
inline constexpr int kIdLowIdPercent = 1047;
inline constexpr int kIdUpdateLowId = 1062;
inline constexpr int kIdSoftLimit = 1049;
inline constexpr int kIdHardLimit = 1050;
inline constexpr int kIdUpdateLimits = 1063;
inline constexpr int kIdZlibEnable = 1051;
inline constexpr int kIdZlibLevel = 1052;
inline constexpr int kIdUpdateZlib = 1064;
inline constexpr int kIdZlibClientsOnly = 1053;
inline constexpr int kIdStatus = 1020;
inline constexpr int kIdProcessorName = 1054;
inline constexpr int kIdCacheLine32 = 1055;
inline constexpr int kIdCacheLine64 = 1056;
inline constexpr int kIdL1Size16 = 1058;  // first button of the L1 group
inline constexpr int kIdL1Size32 = 1057;
inline constexpr int kIdL1Size64 = 1060;
inline constexpr int kIdL1Size128 = 1061;
inline constexpr int kIdWriteLogFile = 1033;
inline constexpr int kIdClearLogFile = 1034;
inline constexpr int kIdKeywordSearch = 1035;

// Controls kept hidden: they have no function.
inline constexpr int kIdThreads = 1004;
inline constexpr int kIdTableSize = 1006;
inline constexpr int kIdPrimeNumber = 1003;
inline constexpr int kIdChatRooms = 1019;
inline constexpr int kIdChatRoomAdd = 1021;
inline constexpr int kIdChatRoomRemove = 1022;

}  // namespace tolvar::advanced_page
