#include "netenv/DetectionSettings.h"

#include "config/IniFile.h"

namespace tolvar {

DetectionSettings LoadDetectionSettings(const std::string& iniPath) {
    DetectionSettings settings{TOLVAR_DETECTION_HOST, TOLVAR_DETECTION_URL, TOLVAR_DETECTION_SITE};
    IniFile ini(iniPath);
    if (ini.Load()) {
        const auto take = [&ini](const char* key, std::string& value) {
            std::string stored = ini.GetString("Control", key, "");
            if (!stored.empty()) {
                value = std::move(stored);
            }
        };
        take(kDetectionHostKey, settings.host);
        take(kDetectionUrlKey, settings.pageUrl);
        take(kDetectionSiteKey, settings.site);
    }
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
