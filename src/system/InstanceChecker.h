#pragma once

#include <string>

namespace tolvar {

// Refuses a second instance: a lock file "CInstanceChecker_MMF_" + appName in the user's runtime
// directory, held (flock) for the whole run; the system releases it when the holder dies.
class InstanceChecker {
  public:
    explicit InstanceChecker(const std::string& appName,
                             std::string directory = {});  // empty: runtime dir
    ~InstanceChecker();                                    // releases the lock
    InstanceChecker(const InstanceChecker&) = delete;
    InstanceChecker& operator=(const InstanceChecker&) = delete;

    bool PreviousInstanceRunning();  // true: another live process holds it; else takes it
    std::string LockPath() const;    // empty when no safe directory was found
    // Where the holder of the lock listens for a second start's request to show its window:
    // beside the lock file, in the same private directory; empty with LockPath.
    std::string SocketPath() const;

    // The user's runtime directory: $XDG_RUNTIME_DIR when it names a directory of the user's
    // own with mode 0700 (not a link), else /tmp/tolvar-<uid>, made 0700 if missing and used
    // only when it is such a directory too, else HomeFallbackDirectory() on the same terms;
    // empty when no safe directory is at hand.
    static std::string RuntimeDirectory();
    // The same choice with its inputs named: the value of XDG_RUNTIME_DIR (null: unset), the
    // directory in which the private directory "tolvar-<uid>" is made, and the folder below the
    // user's home taken when that one is not safe (empty: none).
    static std::string RuntimeDirectory(const char* xdgRuntimeDir,
                                        const std::string& fallbackParent,
                                        const std::string& homeFallback = {});
    // "tolvar-control" in $XDG_CACHE_HOME, else in ~/.cache; empty without either.
    static std::string HomeFallbackDirectory();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace tolvar
