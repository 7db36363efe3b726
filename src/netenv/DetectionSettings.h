#pragma once

#include <string>

namespace tolvar {

// [Control] keys of "tolvar.ini" that point the detection somewhere else than the built-in
// deployment; the demo and the tests point them at a stand-in on this machine.
inline constexpr char kDetectionHostKey[] = "detectionHost";
inline constexpr char kDetectionUrlKey[] = "detectionUrl";
inline constexpr char kDetectionSiteKey[] = "detectionSite";

// Where the public address is asked for: the host whose route is looked up, the page on it,
// and the site that the message of an unreachable page names.
struct DetectionSettings {
    std::string host;
    std::string pageUrl;
    std::string site;
};

// The built-in settings, each replaced by its [Control] key when that is set and not empty.
// Without a site of its own the site is the page's scheme and host.
DetectionSettings LoadDetectionSettings(const std::string& iniPath);

// The address without its path, query and fragment: "http://host:port/a?b" gives
// "http://host:port".
std::string SiteOfUrl(const std::string& url);

}  // namespace tolvar
