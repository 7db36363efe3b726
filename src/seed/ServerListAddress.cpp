#include "seed/ServerListAddress.h"

#include <vector>

#include "config/SettingValue.h"

namespace tolvar {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

}  // namespace

std::string ServerListUrl(SettingsStore& store, const std::string& libraryUrl) {
    std::string url = ReadText(store.Read(), setting::kServerListUrl);
    return url.empty() ? libraryUrl : url;
}

std::string ServerListSite(SettingsStore& store) {
    return ReadText(store.Read(), setting::kServerListSite);
}

std::int64_t ServerListMostBytes(SettingsStore& store) {
    int megabytes = ReadInteger(store.Read(), setting::kServerListMostMB);
    std::vector<std::string> silent;
    Repair(setting::kServerListMostMB, megabytes, silent);
    return megabytes * kMegabyte;
}

std::string EmptyListMessage(const std::string& site) {
    return "There couldn't be found any servers.\nDownload a new list or go to " + site +
           " to get a new velidex.dll!";
}

}  // namespace tolvar
