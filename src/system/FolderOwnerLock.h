#pragma once

#include <optional>
#include <string>

#include "system/FolderOwnerHolder.h"

namespace tolvar {

// One owner per server folder: whichever program runs eserver in a folder holds the lock file
// "tolvar.lock" there (flock) for as long as eserver runs, so a window and a service, or two
// services, never run two servers on one "tolvar.ini". The kernel releases the lock when the
// holder's last descriptor closes, also when it is killed, so a dead holder leaves no stale
// lock. The file is opened close-on-exec, so a server that outlives its starter does not keep
// the folder locked.
class FolderOwnerLock {
  public:
    static constexpr const char* kFileName = "tolvar.lock";

    enum class Outcome { Taken, HeldByOther, Failed };
    using Holder = FolderOwnerHolder;

    // Takes the lock in `folder` and writes this process's id, `program` and `panelUrl` into
    // the file. Never follows a link at the file's name, and takes nothing but a regular file.
    // Another user's lock file that this user may only read is locked all the same, and its
    // text left as it is.
    static FolderOwnerLock Take(const std::string& folder, const std::string& program,
                                const std::string& panelUrl);
    // The lock file's path in `folder`.
    static std::string PathIn(const std::string& folder);
    // Who holds the lock in `folder` now; none when it is free or cannot be checked, and also
    // when its holder left no live process's id in the file (another user's read-only file).
    // Creates and writes nothing. Only when the file names a live process does it take a
    // shared lock for a moment, to see whether that process still holds it.
    static std::optional<Holder> Probe(const std::string& folder);

    FolderOwnerLock() = default;  // Failed, holding nothing
    ~FolderOwnerLock();           // releases the lock
    FolderOwnerLock(FolderOwnerLock&& other) noexcept;
    FolderOwnerLock& operator=(FolderOwnerLock&& other) noexcept;
    FolderOwnerLock(const FolderOwnerLock&) = delete;
    FolderOwnerLock& operator=(const FolderOwnerLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // The other holder when HeldByOther (pid 0 when its file names none).
    const Holder& holder() const { return holder_; }
    // Why, when Failed.
    const std::string& error() const { return error_; }
    // Gives the lock up (and empties the file, so nobody reads a holder that is gone); Failed
    // afterwards. Does nothing when not Taken.
    void Release();

  private:
    Outcome outcome_ = Outcome::Failed;
    Holder holder_;
    std::string error_;
    int fd_ = -1;
};

}  // namespace tolvar
