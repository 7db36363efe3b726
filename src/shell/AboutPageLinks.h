#pragma once

#include <array>
#include <string>

#include "config/SettingsStore.h"

namespace tolvar {

// One link of the About page: its control, the caption it shows and the address it opens.
struct AboutPageLink {
    int id;
    std::string caption;
    std::string target;
};

// The links name outside parties, so they are deployment settings: the build's values, each
// replaced by its [Control] key when that is set and not empty. In the order the page sets
// their targets.
inline constexpr int kAboutPageLinkCount = 5;
std::array<AboutPageLink, kAboutPageLinkCount> LoadAboutPageLinks(SettingsStore& store);

}  // namespace tolvar
