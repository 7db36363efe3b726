#pragma once

#include <memory>
#include <string>

namespace tolvar {

// One of the program's editors of "tolvar.ini" (a page, a dialog), as the settings store knows
// it across its saves: the content its values were read from, so that a save changes only what
// the editor changed, and what its saves have told, so that a lasting problem is told once and
// not at every page switch.
struct SettingsEditor {
    // The file's bytes when the editor read its values (shared with the store, which keeps
    // them too); null before it read any, and then all it writes counts as its change.
    std::shared_ptr<const std::string> readFrom;
    bool unreadableTold = false;
    int failureTold = 0;  // errno value of the failed write told last
};

}  // namespace tolvar
