#include "shell/AboutPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

AboutPage::AboutPage(const PageContext& context, QWidget* parent)
    : PageBase(AboutPageTemplate(), context, parent) {}

}  // namespace tolvar
