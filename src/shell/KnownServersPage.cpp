#include "shell/KnownServersPage.h"

#include "console/Session.h"
#include "monitor/ColumnTables.h"
#include "monitor/ParseVsAnswer.h"
#include "platform/DataExchange.h"
#include "platform/ReportList.h"
#include "shell/ReportColumns.h"
#include "shell/SortByColumn.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/KnownServersPageIds.h"

namespace tolvar {
namespace {

using namespace known_servers_page;

constexpr PageBase::ListControls kListControls{kIdRefresh, kIdList, kIdPleaseWait, kIdAnswerCut};

// The command text carries its own line feed; the channel adds another, so eserver gets an
// empty line after the command.
constexpr char kAllServers[] = "vs\n";
constexpr char kWorkingServers[] = "vs working\n";

}  // namespace

KnownServersPage::KnownServersPage(const PageContext& context, QWidget* parent)
    : PageBase(KnownServersPageTemplate(), context, parent) {
    Events()
        .On(ControlEvent::kClicked, kIdRefresh, [this] { OnRefresh(); })
        .On(ControlEvent::kColumnClicked, kIdList, [this](int column) { OnColumnClick(column); });
}

void KnownServersPage::OnInitDialog() {
    PageBase::OnInitDialog();
    if (ReportList* list = Report(kIdList)) {
        InsertColumns(*list, kKnownServerColumns);
        // The list grows with the window; the room its columns leave goes to the last one.
        list->SetLastColumnTakesRoom(true);
    }
}

bool KnownServersPage::DoDataExchange(bool save) {
    DataExchange dx(*this, save);
    dx.Check(kIdWorkingOnly, workingOnly_);
    dx.Text(kIdTotalUsers, totals_.totalUsers);
    dx.Text(kIdFiles, totals_.files);
    dx.Text(kIdWorkingServers, totals_.workingServers);
    return dx.Ok();
}

void KnownServersPage::OnPageShown() {
    ShowListReady(kListControls);
    if (firstShow_.OnShown(ServerRunning())) {
        OnRefresh();
    }
}

void KnownServersPage::OnRefresh() {
    if (ReportList* list = Report(kIdList)) {
        list->DeleteAllRows();
    }
    // Without a server there is nothing to ask, and the totals shown stay as they were.
    if (!ServerRunning()) {
        return;
    }
    ShowListWaiting(kListControls);
    UpdateData(true);
    Context().session->CommandQuery(workingOnly_ ? kWorkingServers : kAllServers, Receiver());
    firstShow_.OnAsked();
}

void KnownServersPage::OnServerOutput(const ServerAnswer& answer) {
    firstShow_.OnFilled();
    // The box as it is now decides whether the totals of this answer count.
    UpdateData(true);
    VsAnswer parsed = ParseVsAnswer(answer.text, workingOnly_, totals_);
    totals_ = parsed.totals;
    if (ReportList* list = Report(kIdList)) {
        AppendRows(*list, kKnownServerColumns, std::move(parsed.rows));
    }
    UpdateData(false);
    ShowAnswerArrived(kListControls, answer);
}

void KnownServersPage::OnColumnClick(int column) {
    if (ReportList* list = Report(kIdList)) {
        SortByColumn(*list, column, kKnownServerColumns);
    }
}

}  // namespace tolvar
