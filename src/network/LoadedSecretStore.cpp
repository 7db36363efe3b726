#include "network/NetworkModuleEntry.h"
#include "network/NetworkModuleLoader.h"
#include "network/SecretStore.h"

namespace tolvar {

std::unique_ptr<SecretStore> MakeKeychainStore(std::string& error) {
    void* entry = LoadNetworkEntry(kTolvarMakeSecretStoreEntry, error);
    return entry != nullptr
               ? std::unique_ptr<SecretStore>(reinterpret_cast<TolvarMakeSecretStoreEntry>(entry)())
               : nullptr;
}

}  // namespace tolvar
