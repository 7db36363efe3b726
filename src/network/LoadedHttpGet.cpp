#include "network/HttpGet.h"
#include "network/NetworkModuleEntry.h"
#include "network/NetworkModuleLoader.h"

namespace tolvar {

std::unique_ptr<HttpGet> LoadHttpGet(const std::vector<std::string>& directories,
                                     std::string& error) {
    void* entry = LoadNetworkEntry(directories, kTolvarMakeHttpGetEntry, error);
    return entry != nullptr
               ? std::unique_ptr<HttpGet>(reinterpret_cast<TolvarMakeHttpGetEntry>(entry)())
               : nullptr;
}

std::unique_ptr<HttpGet> MakeHttpGet(std::string& error) {
    void* entry = LoadNetworkEntry(kTolvarMakeHttpGetEntry, error);
    return entry != nullptr
               ? std::unique_ptr<HttpGet>(reinterpret_cast<TolvarMakeHttpGetEntry>(entry)())
               : nullptr;
}

}  // namespace tolvar
