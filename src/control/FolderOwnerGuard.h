#pragma once

#include <optional>
#include <string>

#include "system/FolderOwnerLock.h"

namespace tolvar {

// The window's part in the rule of one owner per server folder: it takes the folder's lock for
// each start of eserver and gives it up once eserver no longer runs, so a service started on the
// folder in between finds it free. A folder that another program serves is not started here.
class FolderOwnerGuard {
  public:
    static constexpr char kProgram[] = "tolvar";
    static constexpr char kServiceProgram[] = "tolvard";

    // Why eserver is not started in the folder.
    struct Refusal {
        FolderOwnerLock::Holder holder;  // the program that serves it (pid 0: not named)
        std::string error;               // not empty: the lock could not be taken at all
        // The box's text, in the operator's language.
        std::string Text() const;
        // The service's web panel, to offer with the box; empty for none.
        const std::string& PanelUrl() const { return holder.panelUrl; }
    };

    explicit FolderOwnerGuard(std::string folder);

    // Before each start: takes the lock, or keeps it when it is held already; the refusal when
    // another program holds it or it cannot be taken.
    std::optional<Refusal> TakeForStart();
    // Who serves the folder now, to say so when the window opens; takes nothing.
    std::optional<Refusal> Served() const;
    // eserver's state changed: a server whose process no longer runs gives the folder up.
    void Follow(bool serverRuns);
    bool Held() const { return lock_.outcome() == FolderOwnerLock::Outcome::Taken; }

  private:
    std::string folder_;
    FolderOwnerLock lock_;
};

}  // namespace tolvar
