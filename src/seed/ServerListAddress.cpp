#include "seed/ServerListAddress.h"

#include "config/IniFile.h"

namespace tolvar {
namespace {

constexpr char kControl[] = "Control";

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

std::string EmptyListMessage(const std::string& site) {
    return "There couldn't be found any servers.\nDownload a new list or go to " + site +
           " to get a new velidex.dll!";
}

}  // namespace tolvar
