#include "config/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvar {

FileRead ReadFileBytes(const std::string& path, std::size_t limit, std::string& content, int& error,
                       struct stat* status) {
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A plain file where a folder of the path should be: no file there either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileRead::kMissing;
        }
        error = errno;
        return FileRead::kFailed;
    }
    const auto fail = [&](int cause) {
        error = cause;
        content.clear();
        ::close(fd);
        return FileRead::kFailed;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    if (info.st_size > static_cast<off_t>(limit)) {
        return fail(EFBIG);
    }
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(errno);
        }
        if (got == 0) {
            break;
        }
        // The file may grow while it is read.
        if (content.size() + static_cast<std::size_t>(got) > limit) {
            return fail(EFBIG);
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (status != nullptr) {
        *status = info;
    }
    return FileRead::kRead;
}

}  // namespace tolvar
