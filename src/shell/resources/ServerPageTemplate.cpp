#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using namespace server_page;
using K = ControlKind;
using namespace style;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "Server configuration#1", 10, 0, 300, 15, kCentre},
    {kIdStatic, K::kText, "Server's name#2", 10, 17, 62, 8, kLabel},
    {kIdName, K::kEdit, "", 74, 15, 139, 12},
    {kIdDescriptionLabel, K::kText, "Description#3", 10, 32, 62, 8, kLabel},
    {kIdDescription, K::kEdit, "", 74, 32, 139, 12},
    {kIdPublic, K::kCheckBox, "Public server#8", 221, 26, 89, 10},
    {kIdStayConnected, K::kCheckBox, "Stay connected#9", 221, 42, 89, 10},
    {kIdLocalIpLabel, K::kText, "Local IP#4", 10, 50, 62, 8, kLabel},
    {kIdLocalIp, K::kComboBox, "", 74, 48, 70, 127, kSorted},
    {kIdStatic, K::kText, "Port#5", 153, 50, 18, 8, kLabel},
    {kIdPort, K::kEdit, "", 173, 48, 40, 12, kDigitsOnly},
    {kIdDetect, K::kPushButton, "Detect#10", 221, 48, 64, 12, kHover},
    {kIdStatic, K::kText, "Seed server#6", 10, 67, 62, 8, kLabel},
    {kIdSeedAddress, K::kEdit, "", 74, 65, 70, 12},
    {kIdStatic, K::kText, "Port#7", 153, 67, 18, 8, kLabel},
    {kIdSeedPort, K::kEdit, "", 173, 65, 40, 12, kDigitsOnly},
    {kIdSelect, K::kPushButton, "Select#11", 221, 65, 64, 12},
    {kIdStatic, K::kText, "Max clients#12", 10, 84, 62, 8, kLabel},
    {kIdMaxClients, K::kEdit, "", 74, 82, 40, 12, kDigitsOnly},
    {kIdUpdate, K::kPushButton, "Update#300", 115, 80, 30, 14, kDisabled},
    {kIdDialUp, K::kPushButton, "Dial up#17", 221, 82, 64, 12},
    {kIdStatic, K::kText, "Executable#301", 25, 100, 48, 8, kLabel},
    {kIdExecutables, K::kListBox, "", 75, 100, 210, 20, kSorted | kNotify},
    {kIdStatic, K::kText, "Welcome message#13", 10, 120, 120, 8, kLabel},
    {kIdWelcome, K::kEdit, "", 10, 132, 276, 136, kMultiLine | kWantReturn | kVerticalScroll},
    {kIdExit, K::kPushButton, "Exit#14", 10, 277, 50, 14},
    {kIdStop, K::kPushButton, "Stop#15", 178, 277, 50, 14},
    {kIdStart, K::kPushButton, "Start#16", 236, 277, 50, 14},
    // Over the bottom of the welcome box, and only after a server ended by itself.
    {kIdEndedBar, K::kText, "", 10, 257, 202, 11, kHidden | kNotice},
    {kIdShowConsole, K::kPushButton, "Show console#302", 214, 256, 72, 12, kHidden | kHover},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& ServerPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
