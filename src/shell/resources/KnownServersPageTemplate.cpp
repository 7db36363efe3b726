#include "shell/resources/AnswerNotes.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/KnownServersPageIds.h"

namespace tolvar {
namespace {

using namespace known_servers_page;
using K = ControlKind;
using namespace style;

constexpr std::uint32_t kTotal = kReadOnly | kRight;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "Known servers#31", 20, 5, 160, 15},
    {kIdList, K::kReportList, "", 10, 22, 295, 250, 0, "Known servers#31"},
    {kIdRefresh, K::kPushButton, "Refresh#30", 255, 277, 50, 14},
    {kIdWorkingOnly, K::kCheckBox, "working only#32", 195, 280, 55, 10, kTextLeft},
    {kIdPleaseWait, K::kText, "Please wait...#313", 120, 145, 43, 8, kHidden},
    {kIdAnswerCut, K::kText, answer_notes::kListServerEnded, 10, 261, 295, 11, kHidden | kNotice},
    {kIdStatic, K::kText, "total users#316", 10, 280, 34, 8, kLabel},
    {kIdTotalUsers, K::kEdit, "", 45, 280, 45, 12, kTotal},
    {kIdStatic, K::kText, "files#317", 100, 280, 18, 8, kLabel},
    {kIdFiles, K::kEdit, "", 120, 280, 70, 12, kTotal},
    {kIdStatic, K::kText, "working servers#318", 195, 5, 54, 8, kLabel},
    {kIdWorkingServers, K::kEdit, "", 250, 5, 55, 12, kTotal},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& KnownServersPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
