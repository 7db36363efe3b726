#pragma once

#include <array>
#include <string>

namespace tolvar {

// One link of the About page: its control, the caption it shows and the address it opens.
struct AboutPageLink {
    int id;
    std::string caption;
    std::string target;
};

// The links name outside parties, so they are deployment settings: built-in values (reserved
// example addresses unless the build names others), each replaced by its [Control] key of
// "tolvar.ini" when that is set and not empty. In the order the page sets their targets.
inline constexpr int kAboutPageLinkCount = 5;
std::array<AboutPageLink, kAboutPageLinkCount> LoadAboutPageLinks(const std::string& iniPath);

// The [Control] keys of link `index`: "about<Name>Caption" and "about<Name>Url".
std::string AboutPageCaptionKey(int index);
std::string AboutPageTargetKey(int index);

}  // namespace tolvar
