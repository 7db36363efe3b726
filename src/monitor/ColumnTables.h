#pragma once

#include <array>

#include "monitor/ClientRow.h"
#include "monitor/KnownServerRow.h"
#include "monitor/ListColumn.h"
#include "monitor/SeedServerRow.h"

// The columns of every list of the program, each list's in the order it shows them. A heading
// that German writes alike keeps its own text in every language.
namespace tolvar {

// The language texts of the headings.
inline constexpr int kHeadingDescription = 3;
inline constexpr int kHeadingPort = 5;
inline constexpr int kHeadingNum = 370;
inline constexpr int kHeadingUsers = 371;
inline constexpr int kHeadingFiles = 372;
inline constexpr int kHeadingShare = 373;
inline constexpr int kHeadingSearches = 374;

inline constexpr std::array<ListColumn<KnownServerRow>, 6> kKnownServerColumns{{
    {"num", "Num", kHeadingNum, ColumnAlign::kCentre, 40, ColumnOrder::TrimmedNumber,
     &KnownServerRow::num},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 140, ColumnOrder::Text,
     &KnownServerRow::name},
    {"ip", "IP", kNoHeadingText, ColumnAlign::kLeft, 100, ColumnOrder::Address,
     &KnownServerRow::ip},
    {"port", "Port", kHeadingPort, ColumnAlign::kRight, 50, ColumnOrder::Number,
     &KnownServerRow::port},
    {"users", "Users", kHeadingUsers, ColumnAlign::kRight, 90, ColumnOrder::Number,
     &KnownServerRow::users},
    // A count like the users, so it sorts by value as well.
    {"files", "Files", kHeadingFiles, ColumnAlign::kRight, 60, ColumnOrder::Number,
     &KnownServerRow::files},
}};

// Version, Share and Searches are counts, so they sort by value; Low ("yes"/"no") and Flags
// are words.
inline constexpr std::array<ListColumn<ClientRow>, 8> kClientColumns{{
    {"num", "Num", kHeadingNum, ColumnAlign::kRight, 40, ColumnOrder::TrimmedNumber,
     &ClientRow::num},
    {"id", "ID", kNoHeadingText, ColumnAlign::kRight, 80, ColumnOrder::Address, &ClientRow::id},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 150, ColumnOrder::Text, &ClientRow::name},
    {"version", "Version", kNoHeadingText, ColumnAlign::kLeft, 50, ColumnOrder::Number,
     &ClientRow::version},
    {"low", "Low", kNoHeadingText, ColumnAlign::kLeft, 40, ColumnOrder::Text, &ClientRow::low},
    {"share", "Share", kHeadingShare, ColumnAlign::kRight, 50, ColumnOrder::Number,
     &ClientRow::share},
    {"searches", "Searches", kHeadingSearches, ColumnAlign::kRight, 60, ColumnOrder::Number,
     &ClientRow::searches},
    {"flags", "Flags", kNoHeadingText, ColumnAlign::kLeft, 50, ColumnOrder::Text,
     &ClientRow::flags},
}};

// The port sorts as text here, so 10000 comes before 4661.
inline constexpr std::array<ListColumn<SeedServerRow>, 4> kSeedServerColumns{{
    {"ip", "IP", kNoHeadingText, ColumnAlign::kLeft, 100, ColumnOrder::Address,
     &SeedServerRow::address},
    {"port", "Port", kHeadingPort, ColumnAlign::kLeft, 50, ColumnOrder::Text, &SeedServerRow::port},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 200, ColumnOrder::Text,
     &SeedServerRow::name},
    {"description", "Description", kHeadingDescription, ColumnAlign::kLeft, 200, ColumnOrder::Text,
     &SeedServerRow::description},
}};

}  // namespace tolvar
