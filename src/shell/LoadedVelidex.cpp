#include "shell/LoadedVelidex.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "process/ProgramDirectory.h"

namespace tolvar {
namespace {

constexpr char kLibraryName[] = "libVelidex.so";

// The names the class's methods are exported under.
constexpr char kConstruct[] = "_ZN8CVelidexC1Ev";
constexpr char kDestroy[] = "_ZN8CVelidexD1Ev";
constexpr char kGetUrl[] = "_ZNK8CVelidex6GetURLEv";
constexpr char kReadFile[] =
    "_ZN8CVelidex15ReadVelidexFileEPKcRKSt8functionIFvONSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEEEE";
constexpr char kNextEntry[] =
    "_ZN8CVelidex12GetNextEntryERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_S6_S6_";
constexpr char kShowListText[] =
    "_ZN8CVelidex12ShowListTextERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";

std::mutex loadLock;

VelidexExports& Loaded() {
    static VelidexExports exports;
    return exports;
}

template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& missing) {
    void* found = dlsym(library, name);
    if (found == nullptr) {
        missing = name;
        return false;
    }
    function = reinterpret_cast<Function>(found);
    return true;
}

// Every export of the library at `path`, or false with `why`.
bool BindAll(const std::string& path, VelidexExports& exports, std::string& why) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        why = text != nullptr ? text : path;
        return false;
    }
    VelidexExports bound;
    std::string missing;
    if (!Bind(library, kConstruct, bound.construct, missing) ||
        !Bind(library, kDestroy, bound.destroy, missing) ||
        !Bind(library, kGetUrl, bound.getUrl, missing) ||
        !Bind(library, kReadFile, bound.readFile, missing) ||
        !Bind(library, kNextEntry, bound.nextEntry, missing) ||
        !Bind(library, kShowListText, bound.showListText, missing)) {
        why = path + ": no entry " + missing;
        dlclose(library);
        return false;
    }
    exports = bound;
    return true;
}

}  // namespace

const VelidexExports* LoadVelidexFrom(const std::vector<std::string>& directories,
                                      std::string& error) {
    std::lock_guard<std::mutex> guard(loadLock);
    VelidexExports& exports = Loaded();
    std::string why;
    for (const std::string& directory : directories) {
        if (exports.construct != nullptr) {
            break;
        }
        // A relative directory would lead into the current directory.
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        const std::string path = directory + "/" + kLibraryName;
        if (::access(path.c_str(), F_OK) == 0) {
            BindAll(path, exports, why);
        }
    }
    if (exports.construct == nullptr) {
        error = "The server-list library " + std::string(kLibraryName) +
                " cannot be loaded: " + (why.empty() ? "it is not installed" : why);
        return nullptr;
    }
    return &exports;
}

const VelidexExports* LoadVelidex(std::string& error) {
    const std::string directory = ProgramDirectory();
    if (directory.empty()) {
        return LoadVelidexFrom({}, error);
    }
    // Installed, the library lives in the program's own directory under the library directory,
    // found from the executable's place; in the build tree it lies beside it.
    return LoadVelidexFrom({directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory}, error);
}

LoadedVelidex::LoadedVelidex(const VelidexExports& exports) : exports_(exports) {
    exports_.construct(Object());
}

LoadedVelidex::~LoadedVelidex() {
    exports_.destroy(Object());
}

}  // namespace tolvar
