#pragma once

// The notes of the pages that show eserver's answers, when an answer may be incomplete, in
// English; the pages show them through the language library (text/LanguageTextIds.h).
namespace tolvar::answer_notes {

inline constexpr char kListServerEnded[] =
    "The server ended while it answered: the list may be incomplete.";
inline constexpr char kListUnfinished[] =
    "The server was still answering: the list may be incomplete.";
inline constexpr char kStatsServerEnded[] =
    "The server ended while it answered: the statistics may be incomplete.";
inline constexpr char kStatsUnfinished[] =
    "The server was still answering: the statistics may be incomplete.";

}  // namespace tolvar::answer_notes
