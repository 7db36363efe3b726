#include "seed/ServerListAddress.h"

#include <algorithm>

#include "config/IniFile.h"

namespace tolvar {
namespace {

constexpr char kControl[] = "Control";
constexpr std::int64_t kMegabyte = 1024 * 1024;

std::string ControlValue(const std::string& iniPath, const char* key) {
    IniFile ini(iniPath);
    if (!ini.Load()) {
        return std::string();
    }
    return ini.GetString(kControl, key, "");
}

}  // namespace

std::string ServerListUrl(const std::string& iniPath, const std::string& libraryUrl) {
    std::string url = ControlValue(iniPath, kServerListUrlKey);
    return url.empty() ? libraryUrl : url;
}

std::string ServerListSite(const std::string& iniPath) {
    std::string site = ControlValue(iniPath, kServerListSiteKey);
    return site.empty() ? std::string(TOLVAR_SERVER_LIST_SITE) : site;
}

std::int64_t ServerListMostBytes(const std::string& iniPath) {
    const std::string text = ControlValue(iniPath, kServerListMostKey);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return kDefaultServerListMostMB * kMegabyte;
    }
    // Digits only; a number beyond the most is the most, however long it is.
    std::int64_t megabytes = 0;
    for (const char digit : text) {
        megabytes = std::min<std::int64_t>(megabytes * 10 + (digit - '0'), kMostServerListMB);
    }
    return (megabytes > 0 ? megabytes : kDefaultServerListMostMB) * kMegabyte;
}

std::string EmptyListMessage(const std::string& site) {
    return "There couldn't be found any servers.\nDownload a new list or go to " + site +
           " to get a new velidex.dll!";
}

}  // namespace tolvar
