#pragma once

namespace tolvar {

// Where the texts of a list column stand within it.
enum class ColumnAlign { kLeft, kCentre, kRight };

}  // namespace tolvar
