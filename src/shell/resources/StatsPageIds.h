#pragma once

// Ids of the statistics page (dialog 146).
namespace tolvar::stats_page {

inline constexpr int kDialogId = 146;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdConnectedClients = 1020;
inline constexpr int kIdZlibClients = 1023;
inline constexpr int kIdEmuleClients = 1026;
inline constexpr int kIdTolvarClients = 1027;
inline constexpr int kIdServers = 1028;
inline constexpr int kIdWorkingServers = 1029;
inline constexpr int kIdFilesShared = 1021;
inline constexpr int kIdUptime = 1022;
inline constexpr int kIdRefresh = 1016;
// The plot of the counts over this run, in the page's free band.
inline constexpr int kIdStatsPlot = 1030;
// The note that the last answer may be incomplete.
inline constexpr int kIdAnswerCut = 1082;

// The labels of the counts that the plot names as well.
inline constexpr char kConnectedClientsCaption[] = "Connected clients#28";
inline constexpr char kServersCaption[] = "Servers";
inline constexpr char kFilesSharedCaption[] = "Files shared#34";

inline constexpr int kTimerStats = 276;
inline constexpr int kStatsPeriodMs = 10000;
inline constexpr int kStringNotRunning = 36;

// Where [Control] statsCsv has every sample appended, beside "tolvar.ini".
inline constexpr char kStatsCsvFile[] = "tolvar-stats.csv";

}  // namespace tolvar::stats_page
