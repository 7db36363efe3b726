#include "config/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "config/TemporaryName.h"

namespace tolvar {
namespace {

// A process of another user answers EPERM: it runs all the same.
bool Runs(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

void RemoveUnlessHeld(const std::string& path) {
    // O_NOFOLLOW: a link of that name is no temporary of ours, and neither is what it points to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A file system without locks cannot tell; the process number has said the writer ended.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!held) {
            ::unlink(path.c_str());
        }
    }
    ::close(fd);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& directory, const std::string& targetName) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = TemporaryWriter(targetName, entry->d_name);
        if (writer > 0 && !Runs(writer)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    for (const std::string& name : stale) {
        RemoveUnlessHeld(directory + "/" + name);
    }
}

}  // namespace tolvar
