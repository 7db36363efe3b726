#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// "%Dd, %Hh, %Mm": whole days, then hours and minutes within them, two digits each; seconds are
// not shown. A negative span (the clock was set back after the server started) shows as
// "0d, 00h, 00m" rather than as a nonsense negative time.
std::string FormatUptime(std::int64_t seconds);

}  // namespace tolvar
