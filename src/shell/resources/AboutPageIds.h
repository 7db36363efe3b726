#pragma once

// Ids of the About page (dialog 147).
namespace tolvar::about_page {

inline constexpr int kDialogId = 147;
inline constexpr int kIdTitle = 1012;
inline constexpr int kIdServerVersion = 1041;
inline constexpr int kIdInformationText = 1045;
inline constexpr int kIdInformationLink = 1029;
inline constexpr int kIdHomeText = 1042;
inline constexpr int kIdHomeLink = 1025;
inline constexpr int kIdNetworkText = 1043;
inline constexpr int kIdNetworkLink = 1026;
inline constexpr int kIdMailText = 1044;
inline constexpr int kIdMailLink = 1027;
inline constexpr int kIdMakerLink = 1028;

}  // namespace tolvar::about_page
