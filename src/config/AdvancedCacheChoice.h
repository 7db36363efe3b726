#pragma once

#include <string>

#include "config/AdvancedSettings.h"

namespace tolvar {

// The cache parameters proposed for eserver from the processor's name, once, before the
// settings are first loaded: a Pentium III gets 32-byte lines and 32 KB of L1 cache, another
// Pentium 64-byte lines and 128 KB, an XP processor 64-byte lines and 64 KB, any other
// processor 32-byte lines and 32 KB (with no L1 button chosen until a load picks one).
void ProposeCacheFromProcessor(const std::string& processorName, AdvancedSettings& settings);

// The L1 cache size in KB of a button of the L1 group; no button (-1) counts as 32.
int L1CacheSizeOfChoice(int choice);
// The button of the L1 group for a size in KB; -1 for a size without one.
int L1ChoiceOfSize(int size);

// The cache line in bytes of a button of the cache-line group (0 = "32", 1 = "64").
int CacheLineOfButton(int button);
// The button that shows a cache line; -1 for a line of neither size.
int CacheLineButton(int cacheLine);

}  // namespace tolvar
