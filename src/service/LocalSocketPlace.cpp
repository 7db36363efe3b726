#include "service/LocalSocketPlace.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "api/SecretText.h"

namespace tolvar {
namespace {

constexpr char kSocketName[] = "tolvard.sock";

bool KeptInEscape(char c, bool first) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c == ':' || c == '_' || (c == '.' && !first);
}

bool MakeFolder(const std::string& folder, std::string& error) {
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    error = "Cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
}

}  // namespace

std::string EscapedPath(const std::string& path) {
    // Slashes at the ends and doubled ones say nothing about the folder.
    std::string trimmed;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && (trimmed.empty() || trimmed.back() == '/'))
            continue;
        trimmed += path[i];
    }
    if (!trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty())
        return "-";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const auto c = static_cast<unsigned char>(trimmed[i]);
        if (c == '/') {
            escaped += '-';
        } else if (KeptInEscape(static_cast<char>(c), i == 0)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += "\\x";
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

LocalSocketPlace ChooseLocalSocketPlace(const std::string& servedFolder,
                                        const char* runtimeDirectory, const char* xdgRuntimeDir) {
    LocalSocketPlace place;
    if (runtimeDirectory != nullptr && *runtimeDirectory != '\0') {
        const std::string list(runtimeDirectory);
        place.folder = list.substr(0, list.find(':'));
    } else if (xdgRuntimeDir != nullptr && *xdgRuntimeDir != '\0') {
        const std::string base = std::string(xdgRuntimeDir) + "/tolvard/";
        std::string name = EscapedPath(servedFolder);
        // sun_path holds 107 bytes and the NUL; a deep folder is named by a digest instead.
        constexpr std::size_t kLongest = sizeof(sockaddr_un{}.sun_path) - 1;
        if (base.size() + name.size() + 1 + std::strlen(kSocketName) > kLongest)
            name = "d-" + api::TokenDigest(servedFolder).substr(0, 16);
        place.folder = base + name;
        place.ours = true;
    } else {
        return place;
    }
    place.path = place.folder + "/" + kSocketName;
    return place;
}

bool MakeLocalSocketFolder(const LocalSocketPlace& place, std::string& error) {
    if (!place.ours)
        return true;
    return MakeFolder(place.folder.substr(0, place.folder.rfind('/')), error) &&
           MakeFolder(place.folder, error);
}

void RemoveLocalSocketFolder(const LocalSocketPlace& place) {
    // The shared "tolvard" folder above it stays: another service may be making its own
    // folder in it just now.
    if (place.ours)
        rmdir(place.folder.c_str());
}

}  // namespace tolvar
