#pragma once

#include <cstdint>
#include <string>

#include "config/SettingsStore.h"

namespace tolvar {

// The one name of the downloaded list, for the download and for the reader alike: names are
// case-sensitive here, so the two must be the same text.
inline constexpr char kServerListFile[] = "Velidex.txt";

// The address to download the list from: [Control] serverListUrl when it is set and not empty,
// else the library's own address. The demo and the tests point it at a stand-in on this
// machine.
std::string ServerListUrl(SettingsStore& store, const std::string& libraryUrl);

// The web site named in the empty-list message: [Control] serverListSite when set, else the
// build's site.
std::string ServerListSite(SettingsStore& store);

// The most bytes a downloaded list may hold: [Control] serverListMaxMB, in MB of 1024 * 1024
// bytes, read as its declaration says (digits alone, the default for no such number, the most
// for a larger one).
std::int64_t ServerListMostBytes(SettingsStore& store);

// The message of a seed dialog that found no server.
std::string EmptyListMessage(const std::string& site);

}  // namespace tolvar
