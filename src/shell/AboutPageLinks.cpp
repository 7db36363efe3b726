#include "shell/AboutPageLinks.h"

#include "config/SettingValue.h"
#include "shell/resources/AboutPageIds.h"

namespace tolvar {
namespace {

struct LinkSettings {
    int id;
    const Setting& caption;
    const Setting& target;
};

}  // namespace

std::array<AboutPageLink, kAboutPageLinkCount> LoadAboutPageLinks(SettingsStore& store) {
    using namespace setting;
    const std::array<LinkSettings, kAboutPageLinkCount> links = {{
        {about_page::kIdInformationLink, kAboutInformationCaption, kAboutInformationUrl},
        {about_page::kIdHomeLink, kAboutHomeCaption, kAboutHomeUrl},
        {about_page::kIdNetworkLink, kAboutNetworkCaption, kAboutNetworkUrl},
        {about_page::kIdMailLink, kAboutMailCaption, kAboutMailUrl},
        {about_page::kIdMakerLink, kAboutMakerCaption, kAboutMakerUrl},
    }};
    const IniFile& ini = store.Read();
    std::array<AboutPageLink, kAboutPageLinkCount> loaded;
    for (std::size_t i = 0; i < links.size(); ++i) {
        loaded[i] = {links[i].id, ReadText(ini, links[i].caption), ReadText(ini, links[i].target)};
    }
    return loaded;
}

}  // namespace tolvar
