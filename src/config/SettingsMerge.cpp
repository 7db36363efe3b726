#include "config/SettingsMerge.h"

#include <string>
#include <string_view>

namespace tolvar {
namespace {

bool SameValue(const std::string_view* a, const std::string_view* b) {
    return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
}

}  // namespace

void KeepOtherEditorsChanges(IniFile& result, const IniFile& base, const IniFile& mine,
                             const IniFile& now) {
    // A key of neither `base` nor `now` is one our write added: it stands as written.
    const auto keep = [&](const std::string& section, const std::string& key, const std::string&) {
        const std::string_view* read = base.FindView(section, key);
        const std::string_view* theirs = now.FindView(section, key);
        if (!SameValue(mine.FindView(section, key), read) || SameValue(theirs, read)) {
            return;
        }
        if (theirs != nullptr) {
            result.StoreAsRead(section, key, *theirs);
        } else {
            result.RemoveKey(section, key);
        }
    };
    base.ForEachEntry(keep);
    now.ForEachEntry(keep);
}

}  // namespace tolvar
