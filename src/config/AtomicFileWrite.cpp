#include "config/AtomicFileWrite.h"
#include "config/WriteAll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <random>

#include "config/StaleTemporaries.h"
#include "config/TemporaryName.h"

namespace tolvar {
namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the links at `path` to the file they lead to, which need not exist yet, so that the
// rename replaces that file and leaves every link in place. A relative link is read from its
// own directory, as the kernel reads it.
int FinalTarget(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return 0;  // not a link; whatever stands in the way shows in the steps that follow
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) == sizeof buffer) {
            return ENAMETOOLONG;
        }
        const std::string to(buffer, static_cast<std::size_t>(length));
        if (to.empty()) {
            return ENOENT;
        }
        target = to.front() == '/' ? to : DirectoryOf(target) + "/" + to;
    }
    return ELOOP;
}

// How the file at the path is treated: the operator's settings file, whose links lead to where
// the operator keeps it, or one of the program's own files, which are the user's alone.
enum class Kind { kSettings, kOwn };

// Opens a new temporary beside the target. open() with O_EXCL and `mode` 0666 lets the umask
// decide the bits of a brand-new file, as for any file the user's programs create.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = DirectoryOf(target) + "/" +
                   TemporaryName(NameOf(target), ::getpid(), counter.fetch_add(1), seed() % 100000);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

void SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int Replace(const std::string& path, const std::string& bytes, Kind kind) {
    std::string target = path;
    if (kind == Kind::kSettings) {
        if (int error = FinalTarget(path, target); error != 0) {
            return error;
        }
    }
    const std::string directory = DirectoryOf(target);
    // First, so that the room they took is free again before this save needs its own.
    RemoveStaleTemporaries(directory, NameOf(target));

    struct stat old {};
    // A link in the place of an own file is no file of the user's: it is replaced, whatever its
    // target allows.
    const bool exists = kind == Kind::kSettings
                            ? ::stat(target.c_str(), &old) == 0
                            : ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The rename needs only the directory's write permission, so it would replace a file the
    // user has made read-only; the check is the one an open for writing would make.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    const mode_t ownMode = S_IRUSR | S_IWUSR;
    std::string tempPath;
    const int fd = CreateTemporary(target, kind == Kind::kOwn ? ownMode : 0666, tempPath);
    if (fd < 0) {
        return errno;
    }
    // Held until the temporary has its final name: a save in another process namespace, which
    // cannot see this process's number, must not take it for a leftover. Without locks on the
    // file system the process number alone decides.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int error = 0;
    // An own file gets its bits whatever the umask and the old file's bits were.
    if (kind == Kind::kOwn && ::fchmod(fd, ownMode) != 0) {
        error = errno;
    } else if (kind == Kind::kSettings && exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    // After fsync the bytes are on disk, so a failing close cannot undo the new content.
    ::close(fd);
    if (error != 0) {
        ::unlink(tempPath.c_str());
        return error;
    }
    // The rename is only durable once the directory entry is on disk too.
    SyncDirectory(directory);
    return 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, int* error) {
    int failure = Replace(path, bytes, Kind::kSettings);
    if (error != nullptr) {
        *error = failure;
    }
    return failure == 0;
}

bool WriteOwnFileAtomically(const std::string& path, const std::string& bytes, int* error) {
    int failure = Replace(path, bytes, Kind::kOwn);
    if (error != nullptr) {
        *error = failure;
    }
    return failure == 0;
}

}  // namespace tolvar
