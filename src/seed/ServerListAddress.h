#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// The one name of the downloaded list, for the download and for the reader alike: names are
// case-sensitive here, so the two must be the same text.
inline constexpr char kServerListFile[] = "Velidex.txt";

// [Control] keys of "tolvar.ini" that point the program at another list server or site; the
// demo and the tests point them at a stand-in on this machine.
inline constexpr char kServerListUrlKey[] = "serverListUrl";
inline constexpr char kServerListSiteKey[] = "serverListSite";
// The most a downloaded list may hold, in MB of 1024 * 1024 bytes: from 1 to 256, 64 when the
// key is missing or holds no such number; a larger number counts as 256. A list of a few
// thousand servers takes some hundred KB, so even the default leaves room for a hundredfold.
inline constexpr char kServerListMostKey[] = "serverListMaxMB";
inline constexpr std::int64_t kDefaultServerListMostMB = 64;
inline constexpr std::int64_t kMostServerListMB = 256;

// The address to download the list from: [Control] serverListUrl when it is set and not empty,
// else the library's own address.
std::string ServerListUrl(const std::string& iniPath, const std::string& libraryUrl);

// The web site named in the empty-list message: [Control] serverListSite when set, else the
// built-in site.
std::string ServerListSite(const std::string& iniPath);

// The most bytes a downloaded list may hold: [Control] serverListMaxMB, read as above.
std::int64_t ServerListMostBytes(const std::string& iniPath);

// The message of a seed dialog that found no server.
std::string EmptyListMessage(const std::string& site);

}  // namespace tolvar
