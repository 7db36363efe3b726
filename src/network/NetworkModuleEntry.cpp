#include "network/NetworkModuleEntry.h"

#include "network/KeychainStore.h"
#include "network/QtApiLink.h"
#include "network/QtHttpGet.h"

extern "C" __attribute__((visibility("default"))) tolvar::HttpGet* TolvarMakeHttpGet1() {
    return new tolvar::QtHttpGet;
}

extern "C" __attribute__((visibility("default"))) tolvar::ApiLink* TolvarMakeApiLink1() {
    return new tolvar::QtApiLink;
}

extern "C" __attribute__((visibility("default"))) tolvar::SecretStore* TolvarMakeSecretStore1() {
    return new tolvar::KeychainStore;
}
