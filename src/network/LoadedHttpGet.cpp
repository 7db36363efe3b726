#include <dlfcn.h>
#include <unistd.h>

#include "network/HttpGet.h"
#include "network/NetworkModuleEntry.h"
#include "process/ProgramDirectory.h"

namespace tolvar {
namespace {

constexpr char kModuleName[] = "tolvar-network.so";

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
    const std::string directory = ProgramDirectory();
    if (directory.empty()) {
        return LoadHttpGet({}, error);
    }
    // Installed, the library lives in the program's own directory under the library directory,
    // found from the executable's place; in the build tree it lies beside it.
    return LoadHttpGet({directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory}, error);
}

}  // namespace tolvar
