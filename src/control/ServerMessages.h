#pragma once

// The box a page or dialog shows when the operator asks for what only a running eserver can do.
namespace tolvar {

inline constexpr char kNotRunningMessage[] = "eServer is not running";

}  // namespace tolvar
