#pragma once

// Ids of the language texts that code makes up, beside the captions of the dialog templates.
namespace tolvar::language_text {

// The window's title and tray: the server's state.
inline constexpr int kRunningSince = 355;
inline constexpr int kStopped = 356;
inline constexpr int kEnded = 357;
inline constexpr int kExitCode = 358;
inline constexpr int kSignal = 359;
inline constexpr int kClients = 354;
// The Server page's bar after a run that ended by itself.
inline constexpr int kEndedByItself = 360;
inline constexpr int kRestartingIn = 361;
// The download dialog.
inline constexpr int kDownload = 362;
inline constexpr int kReceived = 363;
inline constexpr int kTransferRate = 364;
inline constexpr int kTimeLeft = 365;
inline constexpr int kDownloading = 366;
inline constexpr int kCancel = 57;
// The box of a folder that another program serves.
inline constexpr int kFolderServedByService = 400;
inline constexpr int kFolderServedByOther = 401;
inline constexpr int kFolderServedUnnamed = 402;
inline constexpr int kFolderLockFailed = 403;
inline constexpr int kOpenWebPanel = 404;
inline constexpr int kCloseBox = 405;

}  // namespace tolvar::language_text
