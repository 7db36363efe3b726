#include "remote/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolvar {
namespace {

std::string Why(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty() || ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    return MakeFolders(FolderOf(folder)) && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

std::string ProgramConfigFolder(const std::string& configDirectory) {
    std::string base = configDirectory;
    if (base.empty()) {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        // Only an absolute XDG_CONFIG_HOME names the folder; a relative one counts as unset.
        if (xdg != nullptr && xdg[0] == '/') {
            base = xdg;
        } else if (home != nullptr && home[0] == '/') {
            base = std::string(home) + "/.config";
        }
    }
    return base.empty() ? std::string() : base + "/tolvar-control";
}

bool ReadPrivateFile(const std::string& path, std::size_t most, std::string& text, bool& exists,
                     std::string& error) {
    text.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = errno == ELOOP ? path + " is a link; it is not read" : Why(path);
        return false;
    }
    exists = true;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!ok) {
        error = path + " is not a plain file";
    } else if (static_cast<std::size_t>(status.st_size) > most) {
        error = path + " is larger than " + std::to_string(most / 1024) + " KiB; it is not read";
        ok = false;
    }
    char piece[8192];
    while (ok) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = Why(path);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(got) > most) {
            error =
                path + " is larger than " + std::to_string(most / 1024) + " KiB; it is not read";
            ok = false;
        } else {
            text.append(piece, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!ok) {
        text.clear();
    }
    return ok;
}

bool WritePrivateFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) {
        error = Why(folder);
        return false;
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        error = path + " is a link; it is not written";
        return false;
    }
    std::string fresh = path + ".XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Why(folder);
        return false;
    }
    // mkostemp makes it 0600 already; said again for a umask-free reading.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        error = Why(fresh);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(fresh.c_str(), path.c_str()) != 0) {
        error = Why(path);
        ok = false;
    }
    if (!ok) {
        ::unlink(fresh.c_str());
        if (error.empty()) {
            error = Why(path);
        }
    }
    return ok;
}

}  // namespace tolvar
