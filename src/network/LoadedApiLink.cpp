#include "network/ApiLink.h"
#include "network/NetworkModuleEntry.h"
#include "network/NetworkModuleLoader.h"

namespace tolvar {

std::unique_ptr<ApiLink> MakeApiLink(std::string& error) {
    void* entry = LoadNetworkEntry(kTolvarMakeApiLinkEntry, error);
    return entry != nullptr
               ? std::unique_ptr<ApiLink>(reinterpret_cast<TolvarMakeApiLinkEntry>(entry)())
               : nullptr;
}

}  // namespace tolvar
