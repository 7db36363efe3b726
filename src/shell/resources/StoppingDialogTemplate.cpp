#include "platform/ApplicationTitle.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/StoppingDialogIds.h"

namespace tolvar {
namespace {

using namespace stopping_dialog;
using K = ControlKind;

constexpr ControlTemplate kControls[] = {
    {kIdText, K::kText, "Stopping server...#47", 11, 13, 118, 8},
};

// No system menu, so no close box: Escape is the operator's only way out.
constexpr DialogTemplate kDialog = {
    kDialogId,
    kApplicationTitle,
    144,
    34,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kModalFrame,
    kControls,
};

}  // namespace

const DialogTemplate& StoppingDialogTemplate() {
    return kDialog;
}

}  // namespace tolvar
