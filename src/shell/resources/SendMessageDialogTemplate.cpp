#include "shell/resources/DialogTemplates.h"
#include "shell/resources/SendMessageDialogIds.h"

namespace tolvar {
namespace {

using namespace send_message_dialog;
using K = ControlKind;
using namespace style;

constexpr ControlTemplate kControls[] = {
    {kIdPrompt, K::kText, "Send the following message to all connected clients:#45", 7, 7, 178, 8,
     kLabel},
    {kIdMessage, K::kEdit, "", 7, 17, 177, 12},
    {kIdOk, K::kPushButton, "OK#56", 108, 47, 50, 14, kDefaultButton},
    {kIdCancel, K::kPushButton, "Cancel#57", 48, 47, 50, 14},
};

constexpr DialogTemplate kDialog = {
    kDialogId,
    "Send Message",
    191,
    68,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kSystemMenu |
        dialog_style::kModalFrame,
    kControls,
};

}  // namespace

const DialogTemplate& SendMessageDialogTemplate() {
    return kDialog;
}

}  // namespace tolvar
