#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using namespace console_page;
using K = ControlKind;
using namespace style;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "eServer console#101", 23, 0, 274, 15, kCentre},
    {kIdOutput, K::kEdit, "", 10, 20, 300, 220, kMultiLine | kReadOnly | kVerticalScroll,
     "eServer output#339"},
    {kIdAutoRestart, K::kCheckBox, "Restart eserver when it ends unexpectedly#106", 10, 243, 300,
     10},
    {kIdStatic, K::kText, "Command#107", 10, 259, 40, 8, kLabel},
    {kIdCommand, K::kEdit, "", 52, 257, 206, 12},
    {kIdSend, K::kPushButton, "Send#102", 262, 256, 48, 14, kDefaultButton},
    {kIdStatic, K::kText, "Find#105", 10, 279, 24, 8, kLabel},
    {kIdFind, K::kEdit, "", 36, 277, 90, 12},
    {kIdFindNext, K::kPushButton, "Next#314", 130, 276, 36, 14},
    {kIdFindPrevious, K::kPushButton, "Previous#315", 170, 276, 40, 14},
    {kIdClear, K::kPushButton, "Clear#103", 214, 276, 44, 14},
    {kIdSaveAs, K::kPushButton, "Save as...#104", 262, 276, 48, 14},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& ConsolePageTemplate() {
    return kDialog;
}

}  // namespace tolvar
