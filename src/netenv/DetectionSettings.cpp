#include "netenv/DetectionSettings.h"

#include "config/SettingValue.h"

namespace tolvar {

DetectionSettings LoadDetectionSettings(SettingsStore& store) {
    const IniFile& ini = store.Read();
    DetectionSettings settings{ReadText(ini, setting::kDetectionHost),
                               ReadText(ini, setting::kDetectionUrl),
                               ReadText(ini, setting::kDetectionSite)};
    if (settings.site.empty()) {
        settings.site = SiteOfUrl(settings.pageUrl);
    }
    return settings;
}

std::string SiteOfUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t pathStart = url.find_first_of("/?#", hostStart);
    return url.substr(0, pathStart);
}

}  // namespace tolvar
