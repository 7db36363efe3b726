#pragma once

#include "config/IniFile.h"

namespace tolvar {

// Another editor changed the file after one of ours read `base` from it, and the file now holds
// `now`. `mine` is our editor's write applied to `base`, `result` the same write applied to
// `now`. Every key that our write left as `base` had it, while `now` holds it otherwise, gets
// back the value of `now` in `result` (or goes, when `now` lacks it): the other editor's change
// stands wherever ours changed nothing.
void KeepOtherEditorsChanges(IniFile& result, const IniFile& base, const IniFile& mine,
                             const IniFile& now);

}  // namespace tolvar
