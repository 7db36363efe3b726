#include "shell/resources/AnswerNotes.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/StatsPageIds.h"

namespace tolvar {
namespace {

using namespace stats_page;
using K = ControlKind;
using namespace style;

constexpr std::uint32_t kCounter = kReadOnly | kRight;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "Server stats", 23, 0, 274, 15, kCentre},
    {kIdStatic, K::kText, kConnectedClientsCaption, 5, 28, 128, 8, kLabel | kRight},
    {kIdConnectedClients, K::kEdit, "", 143, 25, 62, 12, kCounter},
    {kIdStatic, K::kText, "zLib", 121, 44, 14, 8, kLabel},
    {kIdZlibClients, K::kEdit, "", 151, 44, 55, 12, kCounter},
    {kIdStatic, K::kText, "eMule", 111, 60, 20, 8, kLabel},
    {kIdEmuleClients, K::kEdit, "", 151, 60, 55, 12, kCounter},
    {kIdStatic, K::kText, "mlTolvar", 101, 74, 32, 8, kLabel},
    {kIdTolvarClients, K::kEdit, "", 151, 74, 55, 12, kCounter},
    {kIdStatic, K::kText, kServersCaption, 5, 118, 128, 8, kLabel | kRight},
    {kIdServers, K::kEdit, "", 145, 115, 62, 12, kCounter},
    {kIdStatic, K::kText, "working Servers", 5, 130, 128, 8, kLabel | kRight},
    {kIdWorkingServers, K::kEdit, "", 145, 130, 62, 12, kCounter},
    {kIdStatic, K::kText, kFilesSharedCaption, 10, 193, 128, 8, kLabel | kRight},
    {kIdFilesShared, K::kEdit, "", 148, 190, 52, 12, kCounter},
    {kIdStatic, K::kText, "Server uptime#35", 10, 211, 128, 8, kLabel | kRight},
    {kIdUptime, K::kEdit, "", 148, 209, 52, 12, kReadOnly | kCentre},
    {kIdStatsPlot, K::kPicture, "", 10, 226, 244, 66, 0, "Statistics over this run"},
    {kIdRefresh, K::kPushButton, "Refresh#30", 260, 277, 50, 14},
    {kIdAnswerCut, K::kText, answer_notes::kStatsServerEnded, 10, 158, 300, 11, kHidden | kNotice},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& StatsPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
