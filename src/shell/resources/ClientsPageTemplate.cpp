#include "shell/resources/AnswerNotes.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using namespace clients_page;
using K = ControlKind;
using namespace style;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "Connected clients#28", 23, 0, 274, 15, kCentre},
    {kIdList, K::kReportList, "", 10, 22, 295, 248, kSingleSelection, "Clients#50"},
    {kIdMessage, K::kPushButton, "Message#29", 10, 275, 50, 14},
    {kIdLimit, K::kCheckBox, "Limit#311", 70, 275, 30, 10},
    {kIdCount, K::kEdit, "", 100, 275, 40, 12, 0, "Client count#337"},
    {kIdRange, K::kCheckBox, "IP range#312", 150, 275, 40, 10},
    {kIdRangeText, K::kEdit, "", 195, 275, 55, 12, 0, "Address range#338", kRangeTextLimit},
    {kIdRefresh, K::kPushButton, "Refresh#30", 255, 275, 50, 14},
    {kIdPleaseWait, K::kText, "Please wait...#313", 120, 145, 43, 8, kHidden},
    {kIdAnswerCut, K::kText, answer_notes::kListServerEnded, 10, 259, 295, 11, kHidden | kNotice},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& ClientsPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
