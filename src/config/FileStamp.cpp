#include "config/FileStamp.h"

#include <cerrno>

namespace tolvar {
namespace {

// Wider than the coarsest stamps in use (FAT keeps two seconds) and than the ticks of the clock
// Linux stamps files with.
constexpr time_t kStampGrainSeconds = 3;

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool NotBefore(const timespec& time, const timespec& limit) {
    return time.tv_sec > limit.tv_sec ||
           (time.tv_sec == limit.tv_sec && time.tv_nsec >= limit.tv_nsec);
}

}  // namespace

FileStamp FileStamp::Of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return Of(status);
    }
    FileStamp stamp;
    // Missing is a state to compare; a path that cannot be looked at is not.
    stamp.known = errno == ENOENT || errno == ENOTDIR;
    return stamp;
}

FileStamp FileStamp::Of(const struct stat& status) {
    FileStamp stamp;
    stamp.known = true;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

bool FileStamp::Matches(const FileStamp& other) const {
    if (!known || !other.known || exists != other.exists) {
        return false;
    }
    if (!exists) {
        return true;
    }
    return device == other.device && inode == other.inode && size == other.size &&
           Same(modified, other.modified) && Same(changed, other.changed);
}

bool FileStamp::MayHideAWrite(const timespec& lookedAt) const {
    if (!exists) {
        return false;
    }
    timespec limit = lookedAt;
    limit.tv_sec -= kStampGrainSeconds;
    return NotBefore(modified, limit);
}

timespec FileClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

}  // namespace tolvar
