#include "network/NetworkModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>

#include "process/ProgramDirectory.h"

namespace tolvar {
namespace {

constexpr char kModuleName[] = "tolvar-network.so";

// The entries found so far, by name; the first one found fixes the library for the process.
std::map<std::string, void*>& FoundEntries() {
    static std::map<std::string, void*> entries;
    return entries;
}

}  // namespace

void* LoadNetworkEntry(const std::vector<std::string>& directories, const char* name,
                       std::string& error) {
    void*& entry = FoundEntries()[name];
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
        void* found = dlsym(library, name);
        if (found == nullptr) {
            why = path + ": no entry " + name;
            dlclose(library);
            continue;
        }
        entry = found;
    }
    if (entry == nullptr) {
        error = "The network library " + std::string(kModuleName) +
                " cannot be loaded: " + (why.empty() ? "it is not installed" : why);
    }
    return entry;
}

void* LoadNetworkEntry(const char* name, std::string& error) {
    const std::string directory = ProgramDirectory();
    if (directory.empty()) {
        return LoadNetworkEntry({}, name, error);
    }
    return LoadNetworkEntry({directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory}, name, error);
}

}  // namespace tolvar
