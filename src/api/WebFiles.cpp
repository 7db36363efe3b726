#include "api/WebFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tolvar::api {
namespace {

struct TypeOf {
    std::string_view ending;
    std::string_view type;
};

constexpr TypeOf kTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},   {".svg", "image/svg+xml"},
    {".json", "application/json"},         {".png", "image/png"},
    {".txt", "text/plain; charset=utf-8"},
};

std::string_view ContentType(std::string_view name) {
    for (const TypeOf& t : kTypes) {
        if (name.size() > t.ending.size() && name.substr(name.size() - t.ending.size()) == t.ending)
            return t.type;
    }
    return {};
}

// Letters, digits and "._-", not starting with a dot: no hidden file, no "..", nothing a
// browser or a shell would read as more than a name.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

// A strong tag of the bytes (FNV-1a, 64 bits): it only has to change when a file does.
std::string TagOf(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (int shift = 60; shift >= 0; shift -= 4)
        tag += kHex[(hash >> shift) & 0xF];
    return tag + "\"";
}

bool ReadWhole(int fd, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    char more = 0;
    return ::read(fd, &more, 1) == 0;  // it did not grow while read
}

bool TagListed(std::string_view header, std::string_view tag) {
    return header == "*" || header.find(tag) != std::string_view::npos;
}

bool PlainHost(std::string_view host) {
    if (host.empty() || host.size() > 255)
        return false;
    for (const char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                           c == ']';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace

bool WebFiles::Load(const std::string& folder, std::string& error) {
    files_.clear();
    bytes_ = 0;
    // The folder itself may be reached through a link (an installed tree moved behind one);
    // nothing below it is.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = folder + " is no folder that can be read";
        return false;
    }
    Walk(fd, "", 0);
    if (files_.find("/index.html") == files_.end()) {
        error = folder + " holds no index.html";
        files_.clear();
        return false;
    }
    return true;
}

void WebFiles::Walk(int folderFd, const std::string& prefix, int depth) {
    // Takes `folderFd`: every file is opened relative to it, so no name is looked up twice and
    // nothing swapped in between the look and the read is followed.
    DIR* directory = ::fdopendir(folderFd);
    if (directory == nullptr) {
        ::close(folderFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (PlainName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        // O_NOFOLLOW: a link is never followed, out of the folder or within it.
        const int fd = ::openat(::dirfd(directory), name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        const bool statted = ::fstat(fd, &info) == 0;
        if (statted && S_ISDIR(info.st_mode)) {
            if (depth < kMostDepth)
                Walk(fd, prefix + "/" + name, depth + 1);
            else
                ::close(fd);
            continue;
        }
        const std::string_view type = ContentType(name);
        const auto size = static_cast<std::size_t>(statted ? info.st_size : 0);
        File file;
        const bool taken = statted && S_ISREG(info.st_mode) && !type.empty() &&
                           size <= kMostFileBytes && bytes_ + size <= kMostBytes &&
                           files_.size() < kMostFiles && ReadWhole(fd, size, file.bytes);
        ::close(fd);
        if (!taken)
            continue;
        file.type = std::string(type);
        file.tag = TagOf(file.bytes);
        bytes_ += size;
        files_.emplace(prefix + "/" + name, std::move(file));
    }
    ::closedir(directory);
}

ApiResponse WebFiles::Answer(std::string_view path, std::string_view ifNoneMatch,
                             std::string_view host) const {
    // The path is looked up as sent, never decoded or joined to a folder: a "..", a %-escape or
    // a NUL names no file read at the start.
    const auto found = files_.find(path == "/" ? std::string_view("/index.html") : path);
    if (found == files_.end()) {
        return ErrorResponse(404, "not_found", "There is nothing at this address.");
    }
    const File& file = found->second;
    ApiResponse response;
    response.contentType = file.type;
    response.headers = {
        {"ETag", file.tag},
        // Asked again each time, answered with 304 while unchanged: a new version of the
        // panel is taken at once after an update, and costs nothing before.
        {"Cache-Control", "no-cache"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy", PanelSecurityPolicy(host)},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
    };
    if (!ifNoneMatch.empty() && TagListed(ifNoneMatch, file.tag)) {
        response.status = 304;
        return response;
    }
    response.body = file.bytes;
    return response;
}

std::string PanelSecurityPolicy(std::string_view host) {
    std::string connect = "'self'";
    // Chromium has long counted ws: of the same host as 'self', other browsers not always.
    if (PlainHost(host))
        connect += " ws://" + std::string(host) + " wss://" + std::string(host);
    return "default-src 'self'; connect-src " + connect +
           "; img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; "
           "frame-ancestors 'none'";
}

}  // namespace tolvar::api
