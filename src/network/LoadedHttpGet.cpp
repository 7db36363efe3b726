#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "network/HttpGet.h"
#include "network/NetworkModuleEntry.h"

namespace tolvar {
namespace {

constexpr char kModuleName[] = "tolvar-network.so";

// The directory of the running program, from the kernel's own record of it, so neither the
// current directory nor argv[0] can point the program at another library.
std::string ExecutableDirectory() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Loaded once and kept until the process ends: its objects' code lives there.
TolvarMakeHttpGetEntry& LoadedEntry() {
    static TolvarMakeHttpGetEntry entry = nullptr;
    return entry;
}

}  // namespace

std::unique_ptr<HttpGet> LoadHttpGet(const std::vector<std::string>& directories,
                                     std::string& error) {
    TolvarMakeHttpGetEntry& entry = LoadedEntry();
    std::string why;
    for (const std::string& directory : directories) {
        if (entry != nullptr) {
            break;
        }
        // A relative directory would lead into the current directory.
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        const std::string path = directory + "/" + kModuleName;
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* text = dlerror();
            why = text != nullptr ? text : path;
            continue;
        }
        void* found = dlsym(library, kTolvarMakeHttpGetEntry);
        if (found == nullptr) {
            why = path + ": no entry " + kTolvarMakeHttpGetEntry;
            dlclose(library);
            continue;
        }
        entry = reinterpret_cast<TolvarMakeHttpGetEntry>(found);
    }
    if (entry == nullptr) {
        error = "The network library " + std::string(kModuleName) +
                " cannot be loaded: " + (why.empty() ? "it is not installed" : why);
        return nullptr;
    }
    return std::unique_ptr<HttpGet>(entry());
}

std::unique_ptr<HttpGet> MakeHttpGet(std::string& error) {
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) {
        return LoadHttpGet({}, error);
    }
    // Installed, the library lives in the program's own directory under the library directory,
    // found from the executable's place; in the build tree it lies beside it.
    return LoadHttpGet({directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory}, error);
}

}  // namespace tolvar
