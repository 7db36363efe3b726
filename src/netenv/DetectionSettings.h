#pragma once

#include <string>

#include "config/SettingsStore.h"

namespace tolvar {

// Where the public address is asked for: the host whose route is looked up, the page on it,
// and the site that the message of an unreachable page names.
struct DetectionSettings {
    std::string host;
    std::string pageUrl;
    std::string site;
};

// The build's settings, each replaced by its [Control] key when that is set and not empty; the
// demo and the tests point them at a stand-in on this machine. Without a site of its own the
// site is the page's scheme and host.
DetectionSettings LoadDetectionSettings(SettingsStore& store);

// The address without its path, query and fragment: "http://host:port/a?b" gives
// "http://host:port".
std::string SiteOfUrl(const std::string& url);

}  // namespace tolvar
