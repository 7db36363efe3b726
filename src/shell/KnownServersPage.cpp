#include "shell/KnownServersPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

KnownServersPage::KnownServersPage(const PageContext& context, QWidget* parent)
    : PageBase(KnownServersPageTemplate(), context, parent) {}

}  // namespace tolvar
