#pragma once

namespace tolvar {

// How two texts of one list column compare when the operator sorts by that column.
enum class ColumnOrder {
    Number,         // the leading integer of each text
    TrimmedNumber,  // the same, after dropping the first and the last character
    Text,           // byte by byte, ASCII letters without regard to case
    Address,        // as IPv4 addresses, the first octet most significant
};

}  // namespace tolvar
