#include "shell/AboutPageLinks.h"

#include "config/IniFile.h"
#include "shell/resources/AboutPageIds.h"

namespace tolvar {
namespace {

struct BuiltIn {
    int id;
    const char* name;
    const char* caption;
    const char* target;
};

constexpr std::array<BuiltIn, kAboutPageLinkCount> kBuiltIn = {{
    {about_page::kIdInformationLink, "Information", TOLVAR_ABOUT_INFORMATION_CAPTION,
     TOLVAR_ABOUT_INFORMATION_URL},
    {about_page::kIdHomeLink, "Home", TOLVAR_ABOUT_HOME_CAPTION, TOLVAR_ABOUT_HOME_URL},
    {about_page::kIdNetworkLink, "Network", TOLVAR_ABOUT_NETWORK_CAPTION, TOLVAR_ABOUT_NETWORK_URL},
    {about_page::kIdMailLink, "Mail", TOLVAR_ABOUT_MAIL_CAPTION, TOLVAR_ABOUT_MAIL_URL},
    {about_page::kIdMakerLink, "Maker", TOLVAR_ABOUT_MAKER_CAPTION, TOLVAR_ABOUT_MAKER_URL},
}};

const BuiltIn& Entry(int index) {
    return kBuiltIn[static_cast<std::size_t>(index)];
}

}  // namespace

std::string AboutPageCaptionKey(int index) {
    return std::string("about") + Entry(index).name + "Caption";
}

std::string AboutPageTargetKey(int index) {
    return std::string("about") + Entry(index).name + "Url";
}

std::array<AboutPageLink, kAboutPageLinkCount> LoadAboutPageLinks(const std::string& iniPath) {
    std::array<AboutPageLink, kAboutPageLinkCount> links;
    IniFile ini(iniPath);
    const bool loaded = ini.Load();
    const auto setting = [&](const std::string& key, const char* builtIn) {
        std::string stored = loaded ? ini.GetString("Control", key, "") : std::string();
        return stored.empty() ? std::string(builtIn) : stored;
    };
    for (int i = 0; i < kAboutPageLinkCount; ++i) {
        AboutPageLink& link = links[static_cast<std::size_t>(i)];
        link.id = Entry(i).id;
        link.caption = setting(AboutPageCaptionKey(i), Entry(i).caption);
        link.target = setting(AboutPageTargetKey(i), Entry(i).target);
    }
    return links;
}

}  // namespace tolvar
