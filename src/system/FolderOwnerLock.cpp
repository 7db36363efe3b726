#include "system/FolderOwnerLock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace tolvar {
namespace {

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// O_NOFOLLOW: a link at the lock's name is never followed, so nobody can make us write into a
// file of their choice. O_NONBLOCK: a FIFO or device planted there cannot hold the open up.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The holder that the file names, reading no more than a holder's text can be.
FolderOwnerHolder ReadHolder(int fd) {
    std::string text(FolderOwnerHolder::kMostText, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return FolderOwnerHolder::Parse(text).value_or(FolderOwnerHolder{});
}

// Empty when `fd` is a regular file, else why it is not taken.
std::string NotRegular(int fd, const std::string& path) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return Reason(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return path + ": not a regular file";
    }
    return {};
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Written first and cut to length after, so a reader never finds an empty file of a
    // holder that is alive.
    return ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

}  // namespace

std::string FolderOwnerLock::PathIn(const std::string& folder) {
    return (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
}

FolderOwnerLock FolderOwnerLock::Take(const std::string& folder, const std::string& program,
                                      const std::string& panelUrl) {
    FolderOwnerLock lock;
    const std::string path = PathIn(folder);
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    if (fd < 0 && errno == EACCES) {
        // Another user's lock file (a service running as its own user): still readable, so a
        // refusal can say who holds it, and a lock on it is as good as any.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | kOpenFlags);
    }
    if (fd < 0) {
        lock.error_ = errno == ELOOP    ? path + ": is a symbolic link, not our lock file"
                      : errno == EISDIR ? path + ": not a regular file"
                                        : Reason(path, errno);
        return lock;
    }
    lock.fd_ = fd;
    if (std::string notRegular = NotRegular(fd, path); !notRegular.empty()) {
        lock.error_ = std::move(notRegular);
        lock.Release();
        return lock;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            lock.outcome_ = Outcome::HeldByOther;
            lock.holder_ = ReadHolder(fd);
        } else {
            lock.error_ = Reason(path + ": cannot be locked", error);
        }
        close(lock.fd_);
        lock.fd_ = -1;
        return lock;
    }
    lock.outcome_ = Outcome::Taken;
    // The lock is what keeps a second server out; a holder text that cannot be written (another
    // user's file, a full disk) only leaves the refusal of a second program without a name.
    if (writable) {
        WriteAll(fd, FolderOwnerHolder::Text(static_cast<long>(getpid()), program, panelUrl));
    }
    return lock;
}

std::optional<FolderOwnerLock::Holder> FolderOwnerLock::Probe(const std::string& folder) {
    const std::string path = PathIn(folder);
    const int fd = open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<Holder> holder;
    if (NotRegular(fd, path).empty()) {
        // Only a file that names a live process is tried, so the moment of the shared lock, in
        // which a Take elsewhere would find the folder held, never comes while the folder is
        // free in a clean state: a released lock's file is empty, a dead holder's names a
        // process that is gone.
        Holder named = ReadHolder(fd);
        const bool alive =
            named.pid > 0 && (kill(static_cast<pid_t>(named.pid), 0) == 0 || errno == EPERM);
        if (alive && flock(fd, LOCK_SH | LOCK_NB) == 0) {
            flock(fd, LOCK_UN);
        } else if (alive && errno == EWOULDBLOCK) {
            holder = std::move(named);
        }
    }
    close(fd);
    return holder;
}

FolderOwnerLock::~FolderOwnerLock() {
    Release();
}

FolderOwnerLock::FolderOwnerLock(FolderOwnerLock&& other) noexcept
    : outcome_(other.outcome_),
      holder_(std::move(other.holder_)),
      error_(std::move(other.error_)),
      fd_(std::exchange(other.fd_, -1)) {
    other.outcome_ = Outcome::Failed;
}

FolderOwnerLock& FolderOwnerLock::operator=(FolderOwnerLock&& other) noexcept {
    if (this != &other) {
        Release();
        outcome_ = std::exchange(other.outcome_, Outcome::Failed);
        holder_ = std::move(other.holder_);
        error_ = std::move(other.error_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FolderOwnerLock::Release() {
    if (fd_ < 0) {
        return;
    }
    if (outcome_ == Outcome::Taken) {
        // Emptied while still held, so nobody who takes it later reads us as its holder (a
        // file opened only for reading is not ours to empty, and refuses).
        if (ftruncate(fd_, 0) != 0) {
            // Nothing to do: the lock itself goes with the descriptor.
        }
        outcome_ = Outcome::Failed;
    }
    close(fd_);
    fd_ = -1;
}

}  // namespace tolvar
