#include <dlfcn.h>
#include <unistd.h>

#include "api/HttpListener.h"
#include "api/TlsModuleEntry.h"
#include "process/ProgramDirectory.h"

namespace tolvar::api {
namespace {

constexpr char kModuleName[] = "tolvard-tls.so";

// Loaded once and kept until the process ends: its listeners' code lives there.
TolvarMakeTlsListenerEntry& LoadedEntry() {
    static TolvarMakeTlsListenerEntry entry = nullptr;
    return entry;
}

}  // namespace

std::unique_ptr<HttpListener> LoadTlsListener(const std::vector<std::string>& directories,
                                              const HttpLimits& limits, RequestHandler handler,
                                              const std::string& certificateFile,
                                              const std::string& keyFile, std::string& error) {
    TolvarMakeTlsListenerEntry& entry = LoadedEntry();
    std::string why;
    for (const std::string& directory : directories) {
        if (entry != nullptr)
            break;
        // A relative directory would lead into the current directory.
        if (directory.empty() || directory.front() != '/')
            continue;
        const std::string path = directory + "/" + kModuleName;
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* text = dlerror();
            why = text != nullptr ? text : path;
            continue;
        }
        void* found = dlsym(library, kTolvarMakeTlsListenerEntry);
        if (found == nullptr) {
            why = path + ": no entry " + kTolvarMakeTlsListenerEntry;
            dlclose(library);
            continue;
        }
        entry = reinterpret_cast<TolvarMakeTlsListenerEntry>(found);
    }
    if (entry == nullptr) {
        error = "The TLS library " + std::string(kModuleName) +
                " cannot be loaded: " + (why.empty() ? "it is not installed" : why);
        return nullptr;
    }
    return std::unique_ptr<HttpListener>(
        entry(limits, std::move(handler), certificateFile, keyFile, error));
}

std::unique_ptr<HttpListener> MakeTlsListener(const HttpLimits& limits, RequestHandler handler,
                                              const std::string& certificateFile,
                                              const std::string& keyFile, std::string& error) {
    const std::string directory = ProgramDirectory();
    if (directory.empty())
        return LoadTlsListener({}, limits, std::move(handler), certificateFile, keyFile, error);
    // Installed, the library lives in the program's own directory under the library directory,
    // found from the executable's place; in the build tree it lies beside it.
    return LoadTlsListener({directory + "/" TOLVAR_PRIVATE_LIBRARY_DIR, directory}, limits,
                           std::move(handler), certificateFile, keyFile, error);
}

}  // namespace tolvar::api
