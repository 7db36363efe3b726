#include "config/OwnFile.h"
#include "config/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "config/AtomicFileWrite.h"

namespace tolvar {
namespace {

constexpr mode_t kFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kFolderMode = S_IRWXU;

int Append(const std::string& path, const std::string& header, const std::string& bytes) {
    // O_NOFOLLOW refuses a link, also a dangling one, with ELOOP; O_NONBLOCK keeps a planted
    // pipe without a reader from holding the window.
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (info.st_uid != ::geteuid() || info.st_nlink != 1) {
        error = EPERM;
    } else if ((info.st_mode & 07777) != kFileMode && ::fchmod(fd, kFileMode) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, info.st_size == 0 ? header + bytes : bytes);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace

bool ReadOwnFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[65536];
    while (ok && bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
    }
    return ok;
}

bool OwnFileHolds(const std::string& path, const std::string& bytes) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0600 ||
        static_cast<std::size_t>(info.st_size) != bytes.size()) {
        return false;
    }
    std::string held;
    return ReadOwnFile(path, bytes.size() + 1, held) && held == bytes;
}

bool WriteOwnFile(const std::string& path, const std::string& bytes, int* error) {
    return WriteOwnFileAtomically(path, bytes, error);
}

bool AppendOwnFile(const std::string& path, const std::string& header, const std::string& bytes,
                   int* error) {
    const int failure = Append(path, header, bytes);
    if (error != nullptr) {
        *error = failure;
    }
    return failure == 0;
}

bool MakeOwnFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (::mkdir(path.c_str(), kFolderMode) == 0) {
        return true;
    }
    struct stat info {};
    if (errno != EEXIST || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return false;
    }
    return (info.st_mode & 07777) == kFolderMode || ::chmod(path.c_str(), kFolderMode) == 0;
}

}  // namespace tolvar
