#include "network/KeychainStore.h"

namespace tolvar {

std::unique_ptr<SecretStore> MakeKeychainStore(std::string&) {
    return std::make_unique<KeychainStore>();
}

}  // namespace tolvar
