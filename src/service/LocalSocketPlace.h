#pragma once

#include <string>

namespace tolvar {

// Where tolvard's local socket lies: "tolvard.sock" in a folder of the service's user alone,
// one folder for each served folder, so two services of one user never meet on one path.
struct LocalSocketPlace {
    std::string folder;  // empty: there is no runtime folder, so no local socket
    std::string path;    // folder + "/tolvard.sock"
    // The folder is tolvard's to make and to take away at the stop; systemd's own runtime
    // folder is left to systemd.
    bool ours = false;
};

// `runtimeDirectory` is systemd's $RUNTIME_DIRECTORY (already one folder per unit instance,
// mode 0700; the first of a colon-separated list), else the folder is
// `xdgRuntimeDir`/tolvard/NAME with NAME the served folder's path as systemd-escape --path
// writes it, or a short digest of it when that would make the socket's path too long for a
// UNIX address. Either may be null or empty.
LocalSocketPlace ChooseLocalSocketPlace(const std::string& servedFolder,
                                        const char* runtimeDirectory, const char* xdgRuntimeDir);

// `path` as systemd-escape --path writes it: "/srv/e server" is "srv-e\x20server".
std::string EscapedPath(const std::string& path);

// Makes the folders of an `ours` place, each of this user alone (0700); a folder already there
// is kept as it is, for the listener to check. False with the reason.
bool MakeLocalSocketFolder(const LocalSocketPlace& place, std::string& error);

// Takes away the folder of an `ours` place when it is empty (rmdir), after the socket is gone.
void RemoveLocalSocketFolder(const LocalSocketPlace& place);

}  // namespace tolvar
