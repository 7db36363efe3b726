#include "monitor/FormatUptime.h"

#include <cstdio>

namespace tolvar {

std::string FormatUptime(std::int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    const long long days = seconds / 86400;
    const long long hours = seconds % 86400 / 3600;
    const long long minutes = seconds % 3600 / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%lldd, %02lldh, %02lldm", days, hours, minutes);
    return text;
}

}  // namespace tolvar
