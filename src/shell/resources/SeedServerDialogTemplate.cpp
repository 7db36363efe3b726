#include "shell/resources/DialogTemplates.h"
#include "shell/resources/SeedServerDialogIds.h"

namespace tolvar {
namespace {

using namespace seed_server_dialog;
using K = ControlKind;
using namespace style;

constexpr ControlTemplate kControls[] = {
    {kIdSelect, K::kPushButton, "Select#11", 319, 213, 50, 14, kDefaultButton},
    {kIdCancel, K::kPushButton, "Cancel#57", 265, 213, 50, 14},
    {kIdList, K::kReportList, "", 7, 7, 362, 199, kSingleSelection, "Seed servers#340"},
};

constexpr DialogTemplate kDialog = {
    kDialogId,
    "Available seed server",
    376,
    233,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kSystemMenu |
        dialog_style::kMaximizeBox | dialog_style::kResizable,
    kControls,
};

}  // namespace

const DialogTemplate& SeedServerDialogTemplate() {
    return kDialog;
}

}  // namespace tolvar
