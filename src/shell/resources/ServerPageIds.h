#pragma once

// Ids of the Server page (dialog 134).
namespace tolvar::server_page {

inline constexpr int kDialogId = 134;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdName = 1017;
inline constexpr int kIdDescriptionLabel = 1037;
inline constexpr int kIdDescription = 1005;
inline constexpr int kIdPublic = 1006;
inline constexpr int kIdStayConnected = 1027;
inline constexpr int kIdLocalIpLabel = 1038;
inline constexpr int kIdLocalIp = 1000;
inline constexpr int kIdPort = 1008;
inline constexpr int kIdDetect = 1022;
inline constexpr int kIdSeedAddress = 1010;
inline constexpr int kIdSeedPort = 1009;
inline constexpr int kIdSelect = 1018;
inline constexpr int kIdMaxClients = 1011;
inline constexpr int kIdUpdate = 1003;
inline constexpr int kIdDialUp = 1019;
inline constexpr int kIdExecutables = 1063;
inline constexpr int kIdWelcome = 1007;
inline constexpr int kIdExit = 1023;
inline constexpr int kIdStop = 1015;
inline constexpr int kIdStart = 1014;
// The bar that tells of a server that ended by itself, with its way to the console.
inline constexpr int kIdEndedBar = 1080;
inline constexpr int kIdShowConsole = 1081;

}  // namespace tolvar::server_page
