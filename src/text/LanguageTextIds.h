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
inline constexpr int kCannotBeWritten = 378;
inline constexpr int kUpdateQuestion = 379;
// The amounts of a transfer.
inline constexpr int kByte = 380;
inline constexpr int kBytes = 381;
inline constexpr int kOf = 382;
inline constexpr int kUnknownTotal = 383;
// The Console page's boxes.
inline constexpr int kSettingNotSaved = 375;
inline constexpr int kOutputNotSaved = 376;
// A server folder that cannot be entered.
inline constexpr int kFolderRefused = 377;
// A settings save that did not reach the disk, and its causes.
inline constexpr int kSettingsNotSaved = 384;
inline constexpr int kPermissionDenied = 385;
inline constexpr int kReadOnlyFileSystem = 386;
inline constexpr int kDiskFull = 387;
inline constexpr int kFileTooLarge = 388;
inline constexpr int kNoFolder = 389;
inline constexpr int kLinkLoop = 390;
inline constexpr int kFolderOfThatName = 391;
inline constexpr int kNameTooLong = 392;
inline constexpr int kDiskError = 393;
inline constexpr int kSystemError = 394;
// The notes of an answer that may be incomplete.
inline constexpr int kListServerEnded = 395;
inline constexpr int kListUnfinished = 396;
inline constexpr int kStatsServerEnded = 397;
inline constexpr int kStatsUnfinished = 398;
// How long a transfer still needs.
inline constexpr int kTimeLeftUnknown = 399;
inline constexpr int kTimeLeftAmount = 450;
// A settings file that cannot be read, so nothing was saved over it.
inline constexpr int kUnreadableSettings = 451;
// The box of a folder that another program serves.
inline constexpr int kFolderServedByService = 400;
inline constexpr int kFolderServedByOther = 401;
inline constexpr int kFolderServedUnnamed = 402;
inline constexpr int kFolderLockFailed = 403;
inline constexpr int kOpenWebPanel = 404;
inline constexpr int kCloseBox = 405;
// A session through a service: its refusals, the notes of its connection, the window's line.
inline constexpr int kServiceUnreachable = 515;
inline constexpr int kServiceRefused = 516;
inline constexpr int kServiceLost = 517;
inline constexpr int kServiceConnected = 518;
inline constexpr int kServiceMissedLines = 519;
inline constexpr int kServiceConnecting = 520;
inline constexpr int kServiceLoginRefused = 521;
inline constexpr int kServicePassword = 555;
inline constexpr int kServicePasswordTitle = 556;
inline constexpr int kConnectFailed = 557;
// The pinned certificates of services and the connections.
inline constexpr int kKnownServicesUnread = 570;
inline constexpr int kKnownServicesDamaged = 571;
inline constexpr int kCertificateFirstUse = 572;
inline constexpr int kCertificateChanged = 573;

}  // namespace tolvar::language_text
