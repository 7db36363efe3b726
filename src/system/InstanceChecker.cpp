#include "system/InstanceChecker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tolvar {

namespace {

constexpr const char* kLockPrefix = "CInstanceChecker_MMF_";
constexpr const char* kSocketSuffix = ".raise";

// A directory (not a link to one) of this user that nobody else may enter or write to: only
// then can no other user plant a lock or a link in it, or take ours away.
bool IsPrivateDirectory(const char* path) {
    struct stat info {};
    return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == 0700;
}

}  // namespace

std::string InstanceChecker::RuntimeDirectory() {
    return RuntimeDirectory(std::getenv("XDG_RUNTIME_DIR"), "/tmp", HomeFallbackDirectory());
}

std::string InstanceChecker::HomeFallbackDirectory() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && *cache == '/') {
        return std::string(cache) + "/tolvar-control";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') {
        return std::string(home) + "/.cache/tolvar-control";
    }
    return {};
}

std::string InstanceChecker::RuntimeDirectory(const char* xdgRuntimeDir,
                                              const std::string& fallbackParent,
                                              const std::string& homeFallback) {
    // A desktop session sets its runtime directory up as the user's own with mode 0700; one
    // shared with others (a /tmp-like folder, mode 1777) would let them plant our lock.
    if (xdgRuntimeDir != nullptr && *xdgRuntimeDir != '\0' && IsPrivateDirectory(xdgRuntimeDir)) {
        return xdgRuntimeDir;
    }
    // The directory sits in a place every user can write to, so someone else may have made it
    // first, or put a link there. Using such a directory would let that user hold our lock and
    // keep us from ever starting, or point our lock file somewhere we never meant to write.
    std::string directory = fallbackParent + "/tolvar-" + std::to_string(getuid());
    if ((mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) &&
        IsPrivateDirectory(directory.c_str())) {
        return directory;
    }
    // Then a folder below the user's home, where nobody else can make it first. It comes
    // second because a home folder may be on a network file system.
    if (!homeFallback.empty()) {
        const std::string::size_type slash = homeFallback.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            mkdir(homeFallback.substr(0, slash).c_str(), 0700);
        }
        if ((mkdir(homeFallback.c_str(), 0700) == 0 || errno == EEXIST) &&
            IsPrivateDirectory(homeFallback.c_str())) {
            return homeFallback;
        }
    }
    // No safe place: we take no lock at all, as a second instance slipping through is the
    // smaller harm.
    return {};
}

InstanceChecker::InstanceChecker(const std::string& appName, std::string directory) {
    if (directory.empty()) {
        directory = RuntimeDirectory();
    }
    if (!directory.empty()) {
        path_ = std::move(directory) + "/" + kLockPrefix + appName;
    }
}

InstanceChecker::~InstanceChecker() {
    // Closing the descriptor drops the lock. The file itself stays: removing it could let a
    // starting instance lock the old file while the next one creates and locks a new one.
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool InstanceChecker::PreviousInstanceRunning() {
    if (fd_ >= 0) {
        return false;  // the lock is ours already
    }
    if (path_.empty()) {
        return false;  // no safe place for the lock: the start is allowed, unchecked
    }
    // O_CLOEXEC: the server we start must not inherit the descriptor, or the lock would outlive
    // us while eserver runs on.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;  // the file cannot be opened: nothing tells of another instance
    }
    // Only a plain file of our own is a lock of ours; anything else was put there by someone.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return false;
    }
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        fd_ = fd;  // held until the destructor, or until the kernel drops it when we die
        return false;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return heldElsewhere;
}

std::string InstanceChecker::LockPath() const {
    return path_;
}

std::string InstanceChecker::SocketPath() const {
    return path_.empty() ? std::string() : path_ + kSocketSuffix;
}

}  // namespace tolvar
