#pragma once

#include <string>

namespace tolvar {

// The one name of the downloaded list, for the download and for the reader alike: names are
// case-sensitive here, so the two must be the same text.
inline constexpr char kServerListFile[] = "Velidex.txt";

// [Control] keys of "tolvar.ini" that point the program at another list server or site; the
// demo and the tests point them at a stand-in on this machine.
inline constexpr char kServerListUrlKey[] = "serverListUrl";
inline constexpr char kServerListSiteKey[] = "serverListSite";

// The address to download the list from: [Control] serverListUrl when it is set and not empty,
// else the library's own address.
std::string ServerListUrl(const std::string& iniPath, const std::string& libraryUrl);

// The web site named in the empty-list message: [Control] serverListSite when set, else the
// built-in site.
std::string ServerListSite(const std::string& iniPath);

// The message of a seed dialog that found no server.
std::string EmptyListMessage(const std::string& site);

}  // namespace tolvar
