#pragma once

#include <array>

#include "monitor/ClientRow.h"
#include "monitor/KnownServerRow.h"
#include "monitor/ListColumn.h"
#include "monitor/SeedServerRow.h"

// The columns of every list of the program, each list's in the order it shows them. No heading
// has a language text: the lists show the same headings in every language.
namespace tolvar {

inline constexpr std::array<ListColumn<KnownServerRow>, 6> kKnownServerColumns{{
    {"num", "Num", kNoHeadingText, ColumnAlign::kCentre, 40, ColumnOrder::TrimmedNumber,
     &KnownServerRow::num},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 140, ColumnOrder::Text,
     &KnownServerRow::name},
    {"ip", "IP", kNoHeadingText, ColumnAlign::kLeft, 100, ColumnOrder::Address,
     &KnownServerRow::ip},
    {"port", "Port", kNoHeadingText, ColumnAlign::kRight, 50, ColumnOrder::Number,
     &KnownServerRow::port},
    {"users", "Users", kNoHeadingText, ColumnAlign::kRight, 90, ColumnOrder::Number,
     &KnownServerRow::users},
    // A count like the users, so it sorts by value as well.
    {"files", "Files", kNoHeadingText, ColumnAlign::kRight, 60, ColumnOrder::Number,
     &KnownServerRow::files},
}};

// Version, Share and Searches are counts, so they sort by value; Low ("yes"/"no") and Flags
// are words.
inline constexpr std::array<ListColumn<ClientRow>, 8> kClientColumns{{
    {"num", "Num", kNoHeadingText, ColumnAlign::kRight, 40, ColumnOrder::TrimmedNumber,
     &ClientRow::num},
    {"id", "ID", kNoHeadingText, ColumnAlign::kRight, 80, ColumnOrder::Address, &ClientRow::id},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 150, ColumnOrder::Text, &ClientRow::name},
    {"version", "Version", kNoHeadingText, ColumnAlign::kLeft, 50, ColumnOrder::Number,
     &ClientRow::version},
    {"low", "Low", kNoHeadingText, ColumnAlign::kLeft, 40, ColumnOrder::Text, &ClientRow::low},
    {"share", "Share", kNoHeadingText, ColumnAlign::kRight, 50, ColumnOrder::Number,
     &ClientRow::share},
    {"searches", "Searches", kNoHeadingText, ColumnAlign::kRight, 60, ColumnOrder::Number,
     &ClientRow::searches},
    {"flags", "Flags", kNoHeadingText, ColumnAlign::kLeft, 50, ColumnOrder::Text,
     &ClientRow::flags},
}};

// The port sorts as text here, so 10000 comes before 4661.
inline constexpr std::array<ListColumn<SeedServerRow>, 4> kSeedServerColumns{{
    {"ip", "IP", kNoHeadingText, ColumnAlign::kLeft, 100, ColumnOrder::Address,
     &SeedServerRow::address},
    {"port", "Port", kNoHeadingText, ColumnAlign::kLeft, 50, ColumnOrder::Text,
     &SeedServerRow::port},
    {"name", "Name", kNoHeadingText, ColumnAlign::kLeft, 200, ColumnOrder::Text,
     &SeedServerRow::name},
    {"description", "Description", kNoHeadingText, ColumnAlign::kLeft, 200, ColumnOrder::Text,
     &SeedServerRow::description},
}};

}  // namespace tolvar
