#pragma once

namespace tolvar {
class ApiLink;
class HttpGet;
class SecretStore;
}  // namespace tolvar

// The entries of tolvar-network.so: a new request object, a new link to a service's API and
// the desktop's secret store,
// each owned by the caller. Their names carry the version of the interface, so a library of
// another version is refused.
extern "C" {
using TolvarMakeHttpGetEntry = tolvar::HttpGet* (*)();
using TolvarMakeApiLinkEntry = tolvar::ApiLink* (*)();
using TolvarMakeSecretStoreEntry = tolvar::SecretStore* (*)();
}
inline constexpr char kTolvarMakeHttpGetEntry[] = "TolvarMakeHttpGet1";
inline constexpr char kTolvarMakeApiLinkEntry[] = "TolvarMakeApiLink1";
inline constexpr char kTolvarMakeSecretStoreEntry[] = "TolvarMakeSecretStore1";
