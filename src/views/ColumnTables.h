#pragma once

#include <array>

#include "views/ColumnOrder.h"

namespace tolvar {

// Known servers: Num, Name, IP, Port, Users, Files.
inline constexpr std::array<ColumnOrder, 6> kKnownServerColumns{
    ColumnOrder::TrimmedNumber, ColumnOrder::Text,   ColumnOrder::Address,
    ColumnOrder::Number,        ColumnOrder::Number, ColumnOrder::Number,
};

// Connected clients: Num, ID, Name, Version, Low, Share, Searches, Flags. Version, Share and
// Searches are counts, so they sort by value; Low ("yes"/"no") and Flags are words.
inline constexpr std::array<ColumnOrder, 8> kClientColumns{
    ColumnOrder::TrimmedNumber, ColumnOrder::Address, ColumnOrder::Text,   ColumnOrder::Number,
    ColumnOrder::Text,          ColumnOrder::Number,  ColumnOrder::Number, ColumnOrder::Text,
};

// Seed servers: IP, Port, Name, Description. The port sorts as text here, so 10000 comes
// before 4661.
inline constexpr std::array<ColumnOrder, 4> kSeedServerColumns{
    ColumnOrder::Address,
    ColumnOrder::Text,
    ColumnOrder::Text,
    ColumnOrder::Text,
};

}  // namespace tolvar
