#include "shell/StatsPage.h"

#include "shell/resources/DialogTemplates.h"

namespace tolvar {

StatsPage::StatsPage(const PageContext& context, QWidget* parent)
    : PageBase(StatsPageTemplate(), context, parent) {}

}  // namespace tolvar
