#include "shell/resources/DialogTemplates.h"

#include <array>

namespace tolvar {

std::span<const DialogTemplate* const> AllDialogTemplates() {
    static const std::array<const DialogTemplate*, 12> kAll = {
        &MainDialogTemplate(),   &ServerPageTemplate(),       &AdvancedPageTemplate(),
        &ClientsPageTemplate(),  &SeedServerDialogTemplate(), &StoppingDialogTemplate(),
        &StatsPageTemplate(),    &AboutPageTemplate(),        &SendMessageDialogTemplate(),
        &DialupDialogTemplate(), &KnownServersPageTemplate(), &ConsolePageTemplate(),
    };
    return kAll;
}

const DialogTemplate* FindDialogTemplate(int dialogId) {
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        if (dialog->id == dialogId) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace tolvar
