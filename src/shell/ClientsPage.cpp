#include "shell/ClientsPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

ClientsPage::ClientsPage(const PageContext& context, QWidget* parent)
    : PageBase(ClientsPageTemplate(), context, parent) {}

}  // namespace tolvar
