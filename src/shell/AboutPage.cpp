#include "shell/AboutPage.h"

#include "platform/ControlFit.h"
#include "shell/resources/AboutPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {

AboutPage::AboutPage(const PageContext& context, QWidget* parent)
    : PageBase(AboutPageTemplate(), context, parent) {}

void AboutPage::OnInitDialog() {
    PageBase::OnInitDialog();
    // The links are as wide as their texts, whatever their places in the template say.
    const FitDeferral fitOnce(this);
    for (int id : {about_page::kIdInformationLink, about_page::kIdHomeLink,
                   about_page::kIdNetworkLink, about_page::kIdMailLink, about_page::kIdMakerLink}) {
        if (QWidget* link = Item(id)) {
            SetFitToText(link, true);
        }
    }
}

}  // namespace tolvar
