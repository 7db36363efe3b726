#include "shell/AboutPage.h"

#include <algorithm>

#include "platform/ControlFit.h"
#include "platform/LinkLabel.h"
#include "shell/AboutPageLinks.h"
#include "shell/resources/AboutPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr int kLinkIds[] = {about_page::kIdInformationLink, about_page::kIdHomeLink,
                            about_page::kIdNetworkLink, about_page::kIdMailLink,
                            about_page::kIdMakerLink};

bool IsLink(int id) {
    return std::find(std::begin(kLinkIds), std::end(kLinkIds), id) != std::end(kLinkIds);
}

}  // namespace

AboutPage::AboutPage(const PageContext& context, QWidget* parent)
    : PageBase(AboutPageTemplate(), context, parent) {}

LinkLabel* AboutPage::Link(int id) const {
    return ItemAs<LinkLabel>(id);
}

QWidget* AboutPage::CreateCustomControl(const ControlTemplate& control, QWidget* parent) {
    if (IsLink(control.id)) {
        return new LinkLabel(parent);
    }
    return PageBase::CreateCustomControl(control, parent);
}

void AboutPage::OnInitDialog() {
    PageBase::OnInitDialog();
    const FitDeferral fitOnce(this);
    // The captions and targets are the deployment's; the template's captions are only the
    // built-in ones.
    const auto links = LoadAboutPageLinks(Store());
    for (const AboutPageLink& setting : links) {
        if (LinkLabel* link = Link(setting.id)) {
            link->setText(ToQString(setting.caption));
            link->Attach();
        }
    }
    for (const AboutPageLink& setting : links) {
        if (LinkLabel* link = Link(setting.id)) {
            link->SetTarget(setting.target);
        }
    }
}

}  // namespace tolvar
