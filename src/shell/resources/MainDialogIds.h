#pragma once

// Ids of the main window (dialog 102): its one template control, the navigation bar, the tray
// menu and the language texts of the navigation items.
namespace tolvar::main_dialog {

inline constexpr int kDialogId = 102;
inline constexpr int kIdPageArea = 1013;
inline constexpr int kIdNavigationBar = 102;
inline constexpr int kIdIcon = 133;
inline constexpr int kIdTrayIcon = 154;
inline constexpr int kCommandRestore = 40001;

inline constexpr int kStringServer = 48;
inline constexpr int kStringAdvanced = 49;
inline constexpr int kStringClients = 50;
inline constexpr int kStringKnownServers = 51;
inline constexpr int kStringStats = 52;
inline constexpr int kStringAbout = 53;
// The navigation's folder and the keys its tooltip lists.
inline constexpr int kStringFolder = 350;
inline constexpr int kStringKeyHelp = 351;

}  // namespace tolvar::main_dialog
