#include "shell/ServerPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

ServerPage::ServerPage(const PageContext& context, QWidget* parent)
    : PageBase(ServerPageTemplate(), context, parent) {}

}  // namespace tolvar
