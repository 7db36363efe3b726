#include "shell/AdvancedPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

AdvancedPage::AdvancedPage(const PageContext& context, QWidget* parent)
    : PageBase(AdvancedPageTemplate(), context, parent) {}

}  // namespace tolvar
