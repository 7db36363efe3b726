#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

namespace tolvar {

// What the file system tells of a file without reading it: which file it is, how long, and when
// it and its status last changed (to the nanosecond where the file system keeps them). Two equal
// stamps of a path mean the file was not written in between, unless the write came so soon after
// the earlier stamp that the clock the file system stamps with had not moved on; MayHideAWrite
// says when that can be.
struct FileStamp {
    bool known = false;  // false: nothing was recorded, or the file could not even be looked at
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    // The file at `path`, through its links.
    static FileStamp Of(const std::string& path);
    static FileStamp Of(const struct stat& status);

    // Known, and the same file in the same state as far as its status tells.
    bool Matches(const FileStamp& other) const;
    // True when the file's content was last changed so near the moment `lookedAt` that a later
    // write could share its modification time: then only its bytes tell. (A write also moves
    // the status-change time, which Matches compares as well.)
    bool MayHideAWrite(const timespec& lookedAt) const;
};

// The time now, as the file system would stamp a file.
timespec FileClockNow();

}  // namespace tolvar
