#pragma once

namespace tolvar {

// The program's name as the captions of its window, its dialogs and its message boxes give it.
inline constexpr char kApplicationTitle[] = "Tolvar-Control";

}  // namespace tolvar
