#include "monitor/StatsTimerTick.h"

namespace tolvar {

namespace {

constexpr int kTicksBetweenRefreshes = 5;

}  // namespace

bool StatsTimerTick(int& ticks, bool pageVisible) {
    ++ticks;
    if (pageVisible && ticks > kTicksBetweenRefreshes) {
        ticks = 0;
        return true;
    }
    return false;
}

}  // namespace tolvar
