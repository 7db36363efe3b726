#pragma once

namespace tolvar {
class HttpGet;
}

// The one entry of tolvar-network.so: a new request object, owned by the caller. Its name
// carries the version of the HttpGet interface, so a library of another version is refused.
extern "C" {
using TolvarMakeHttpGetEntry = tolvar::HttpGet* (*)();
}
inline constexpr char kTolvarMakeHttpGetEntry[] = "TolvarMakeHttpGet1";
