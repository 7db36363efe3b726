#include "platform/ApplicationTitle.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/MainDialogIds.h"

namespace tolvar {
namespace {

using namespace main_dialog;
using K = ControlKind;

// The navigation bar and the pages are placed by the window itself; the hidden group box only
// marks where the pages go.
constexpr ControlTemplate kControls[] = {
    {kIdPageArea, K::kGroupBox, "", 89, 7, 310, 292, style::kHidden, "Page area"},
};

constexpr DialogTemplate kDialog = {
    kDialogId,
    kApplicationTitle,
    406,
    306,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kSystemMenu |
        dialog_style::kMinimizeBox | dialog_style::kModalFrame,
    kControls,
};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    return kDialog;
}

}  // namespace tolvar
