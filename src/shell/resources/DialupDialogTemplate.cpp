#include "config/SettingDeclarations.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/DialupDialogIds.h"

namespace tolvar {
namespace {

using namespace dialup_dialog;
using K = ControlKind;
using namespace style;

// The first item is the entry's default, which never dials.
constexpr std::string_view kEntries[] = {setting::kDialEntry.defaultText};

constexpr ControlTemplate kControls[] = {
    {kIdPrompt, K::kText, "Phonebook entry to dial#37", 7, 7, 147, 8, kLabel},
    {kIdEntries, K::kComboBox, "", 7, 18, 147, 50, kDropDownList, {}, 0, kEntries},
    {kIdCancel, K::kPushButton, "Cancel#57", 49, 50, 50, 14},
    {kIdOk, K::kPushButton, "OK#56", 104, 50, 50, 14, kDefaultButton},
};

constexpr DialogTemplate kDialog = {
    kDialogId,
    "Automatic Dial-up",
    161,
    71,
    dialog_style::kPopup | dialog_style::kCaption | dialog_style::kModalFrame,
    kControls,
};

}  // namespace

const DialogTemplate& DialupDialogTemplate() {
    return kDialog;
}

}  // namespace tolvar
