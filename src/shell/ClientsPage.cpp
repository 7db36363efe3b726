#include "shell/ClientsPage.h"

#include "console/Session.h"
#include "monitor/ClientsCommand.h"
#include "monitor/ColumnTables.h"
#include "monitor/ParseVcAnswer.h"
#include "platform/DataExchange.h"
#include "platform/MessageBoxes.h"
#include "platform/ReportList.h"
#include "shell/ReportColumns.h"
#include "shell/SendMessageDialog.h"
#include "shell/SortByColumn.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using namespace clients_page;

constexpr PageBase::ListControls kListControls{kIdRefresh, kIdList, kIdPleaseWait, kIdAnswerCut};

constexpr unsigned kMinCount = 10;
constexpr unsigned kMaxCount = 10000;

}  // namespace

ClientsPage::ClientsPage(const PageContext& context, QWidget* parent)
    : PageBase(ClientsPageTemplate(), context, parent) {
    Events()
        .On(ControlEvent::kClicked, kIdRefresh, [this] { OnRefresh(); })
        .On(ControlEvent::kClicked, kIdMessage, [this] { OnSendMessage(); })
        .On(ControlEvent::kFocusLost, kIdCount, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kFocusLost, kIdRangeText, [this] { OnEditKillFocus(); })
        .On(ControlEvent::kColumnClicked, kIdList, [this](int column) { OnColumnClick(column); });
}

void ClientsPage::OnInitDialog() {
    // The common set-up writes the options' initial values to the controls.
    PageBase::OnInitDialog();
    if (ReportList* list = Report(kIdList)) {
        InsertColumns(*list, kClientColumns);
        list->SetFullRowSelect(true);
        // The list grows with the window; the room its columns leave goes to the last one.
        list->SetLastColumnTakesRoom(true);
    }
}

bool ClientsPage::DoDataExchange(bool save) {
    DataExchange dx(*this, save);
    dx.Check(kIdLimit, options_.limit);
    dx.UIntRange(kIdCount, options_.count, kMinCount, kMaxCount);
    dx.Check(kIdRange, options_.range);
    dx.Text(kIdRangeText, options_.rangeText);
    return dx.Ok();
}

void ClientsPage::OnPageShown() {
    ShowListReady(kListControls);
    if (firstShow_.OnShown(ServerRunning())) {
        OnRefresh();
    }
}

void ClientsPage::OnRefresh() {
    if (ReportList* list = Report(kIdList)) {
        list->DeleteAllRows();
    }
    if (!ServerRunning()) {
        PageBox(this, kNotRunningMessage);
        return;
    }
    // The options as the controls show them now: a box ticked just before the click counts,
    // though no edit field has lost the focus since. A count the operator must correct first
    // sends nothing; its message has been shown and the field has the focus.
    if (!UpdateData(true)) {
        return;
    }
    ShowListWaiting(kListControls);
    Context().session->CommandQuery(ClientsCommand(options_), Receiver());
    firstShow_.OnAsked();
}

void ClientsPage::OnSendMessage() {
    // Over the main window, which holds the page; a page that stands alone is its own window.
    SendMessageDialog dialog(Context().session, window());
    dialog.DoModal();
}

void ClientsPage::OnEditKillFocus() {
    UpdateData(true);
}

void ClientsPage::OnServerOutput(const ServerAnswer& answer) {
    firstShow_.OnFilled();
    std::vector<ClientRow> clients = ParseVcAnswer(answer.text);
    const int count = static_cast<int>(clients.size());
    if (ReportList* list = Report(kIdList)) {
        AppendRows(*list, kClientColumns, std::move(clients));
    }
    if (Context().clientsCounted) {
        Context().clientsCounted(count);
    }
    ShowAnswerArrived(kListControls, answer);
}

void ClientsPage::OnColumnClick(int column) {
    if (ReportList* list = Report(kIdList)) {
        SortByColumn(*list, column, kClientColumns);
    }
}

}  // namespace tolvar
