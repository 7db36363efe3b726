#pragma once

namespace tolvar {

// One tick of the statistics timer (every 10 s): counts the tick in `ticks`, the one counter of
// the whole program, and tells whether the page should ask eserver now. It asks when the page is
// visible and more than five ticks have passed since the counter last started from 0, so about
// once a minute; the counter then starts again. Hidden ticks still count, so the first visible
// tick after a long absence asks at once.
bool StatsTimerTick(int& ticks, bool pageVisible);

}  // namespace tolvar
