#include "api/AccessFile.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "config/OwnFile.h"

namespace tolvar::api {
namespace {

bool IsHexDigest(std::string_view text) {
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A password hash is printable ASCII without spaces, as crypto_pwhash_str makes it.
bool IsHashText(std::string_view text) {
    if (text.empty() || text.size() > 128 || text.rfind("$argon2id$", 0) != 0)
        return false;
    for (char c : text) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

}  // namespace

bool ValidTokenName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<Access> ParseAccess(std::string_view text, std::string& error) {
    if (text.size() > kAccessFileLimit) {
        error = "it is larger than " + std::to_string(kAccessFileLimit) + " bytes";
        return std::nullopt;
    }
    Access access;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fail = [&](const char* why) {
            error = "line " + std::to_string(lineNumber) + " " + why;
            return std::nullopt;
        };
        const auto space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (word == "password") {
            if (!access.passwordHash.empty())
                return fail("holds a second password");
            if (!IsHashText(rest))
                return fail("holds no Argon2id hash");
            access.passwordHash = std::string(rest);
        } else if (word == "token") {
            const auto gap = rest.find(' ');
            const std::string_view name = rest.substr(0, gap);
            const std::string_view digest =
                gap == std::string_view::npos ? std::string_view() : rest.substr(gap + 1);
            if (!ValidTokenName(name))
                return fail("holds a token without a valid name");
            if (!IsHexDigest(digest))
                return fail("holds a token without a valid digest");
            for (const auto& [known, unused] : access.tokens) {
                if (known == name)
                    return fail("names a token a second time");
            }
            if (access.tokens.size() >= kTokenLimit)
                return fail("holds too many tokens");
            access.tokens.emplace_back(std::string(name), std::string(digest));
        } else {
            return fail("is not a password or a token");
        }
    }
    return access;
}

std::string AccessText(const Access& access) {
    std::string text = "# Who may use the Tolvar-Control service here; written by tolvard.\n";
    if (!access.passwordHash.empty())
        text += "password " + access.passwordHash + "\n";
    for (const auto& [name, digest] : access.tokens)
        text += "token " + name + " " + digest + "\n";
    return text;
}

bool LoadAccess(const std::string& path, Access& access, std::string& error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            access = {};
            return true;
        }
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    // One byte beyond the limit tells a file that is too large from one that just fits.
    if (!S_ISREG(info.st_mode) || !ReadOwnFile(path, kAccessFileLimit + 1, bytes)) {
        error = path + " is not a regular file the service can read";
        return false;
    }
    std::string why;
    auto parsed = ParseAccess(bytes, why);
    if (!parsed) {
        error = path + " is damaged: " + why;
        return false;
    }
    access = std::move(*parsed);
    return true;
}

bool SaveAccess(const std::string& path, const Access& access, std::string& error) {
    int code = 0;
    if (!WriteOwnFile(path, AccessText(access), &code)) {
        error = "Cannot write " + path + ": " + std::strerror(code);
        return false;
    }
    return true;
}

}  // namespace tolvar::api
