#include "shell/ServerPage.h"

#include "Velidex/Velidex.h"
#include "console/ServerSession.h"
#include "netenv/AddressCheckInterval.h"
#include "netenv/LocalAddressList.h"
#include "platform/DataExchange.h"
#include "platform/HttpDownloadDialog.h"
#include "platform/MessageBoxes.h"
#include "seed/ServerListAddress.h"
#include "shell/ExecutableChoice.h"
#include "shell/LogClearing.h"
#include "shell/SeedServerDialog.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {

using namespace server_page;

namespace {

// Select: a fresh copy of the server list, then the operator's pick from it. True with the
// pick after OK. The list dialog opens also after a failed download: it reads whatever list
// the download left, and says so when there is none.
bool ChooseSeedServer(const std::string& iniPath, std::string& address, int& port) {
    CVelidex velidex;
    HttpDownloadDialog download;
    download.SetUrl(ServerListUrl(iniPath, velidex.GetURL()));
    download.SetFileToDownloadInto(kServerListFile);
    download.DoModal();
    SeedServerDialog dialog;
    if (dialog.DoModal() != kIdOk) {
        return false;
    }
    dialog.GetChoice(address, port);
    return true;
}

}  // namespace

ServerPage::ServerPage(const PageContext& context, QWidget* parent)
    : PageBase(ServerPageTemplate(), context, parent) {
    updateWait_.setSingleShot(true);
    updateWait_.setTimerType(Qt::PreciseTimer);
    connect(&updateWait_, &QTimer::timeout, this, [this] { ConfirmUpdate(); });

    Events()
        .On(ControlEvent::kClicked, kIdStart, [this] { OnStart(); })
        .On(ControlEvent::kClicked, kIdStop, [this] { StopServer(); })
        .On(ControlEvent::kClicked, kIdExit, [this] { OnExit(); })
        .On(ControlEvent::kClicked, kIdUpdate, [this] { OnUpdate(); })
        .On(ControlEvent::kClicked, kIdStayConnected, [this] { OnStayConnected(); })
        .On(ControlEvent::kClicked, kIdSelect,
            [this] {
                std::string address;
                int port = 0;
                if (!ChooseSeedServer(kIniPath, address, port)) {
                    return;
                }
                // Edits not yet applied are taken first, so they survive the write-back; the
                // file gets the choice with the next save.
                UpdateData(true);
                settings_.seedAddress = address;
                settings_.seedPort = port;
                UpdateData(false);
            })
        .On(ControlEvent::kSelectionChanged, kIdExecutables, [this] { OnExecutableSelected(); });
}

ServerPage::~ServerPage() = default;

void ServerPage::OnInitDialog() {
    PageBase::OnInitDialog();
    FillAddressList();
    EnableItem(kIdStop, false);
    FillExecutableList();
}

bool ServerPage::DoDataExchange(bool save) {
    DataExchange dx(*this, save);
    dx.Text(kIdDescription, settings_.description);
    dx.Int(kIdPort, settings_.port);
    dx.Int(kIdMaxClients, settings_.maxClients);
    dx.Text(kIdWelcome, settings_.welcomeMessage);
    dx.Text(kIdName, settings_.name);
    dx.Check(kIdPublic, settings_.publicServer);
    dx.Text(kIdSeedAddress, settings_.seedAddress);
    dx.Int(kIdSeedPort, settings_.seedPort);
    dx.Check(kIdStayConnected, settings_.stayConnected);
    return dx.Ok();
}

void ServerPage::FillAddressList() {
    // Offered in the drop-down only: the edit text stays the address the settings announce.
    LocalAddressList addresses;
    addresses.Fill();
    for (const std::string& address : addresses.Addresses()) {
        ComboAdd(kIdLocalIp, address);
    }
}

void ServerPage::FillExecutableList() {
    const std::vector<std::string> found = ServerExecutables();
    if (found.empty()) {
        // Told once events run, so the box comes over the shown window instead of before it;
        // a page that goes away before that has nobody to tell.
        QTimer::singleShot(0, this, [this] { PageBox(this, kNoServerMessage); });
        return;
    }
    for (const std::string& name : found) {
        ListAdd(kIdExecutables, name);
    }
    // The list keeps its own order, so the rule looks at the names as the list shows them.
    std::vector<std::string> listed;
    for (int i = 0; i < ListCount(kIdExecutables); ++i) {
        listed.push_back(ListItem(kIdExecutables, i));
    }
    // Selecting from here is no operator's choice: the program-wide name stays as configured.
    ListSelect(kIdExecutables, ExecutableToSelect(listed, ServerExe()));
}

void ServerPage::OnPageShown() {
    if (!LoadBasicSettings(kIniPath, settings_)) {
        return;
    }
    SetItemText(kIdLocalIp, settings_.announcedAddress);
    UpdateData(false);
    OnStayConnected();
}

void ServerPage::OnPageHidden() {
    // A refused number box keeps that member and the later ones at their earlier values, and
    // those are what the file gets.
    UpdateData(true);
    settings_.announcedAddress = ItemText(kIdLocalIp);
    const BasicSettingsSaveResult result =
        SaveBasicSettings(kIniPath, settings_, ServerExe(), saveState_);
    if (!result.pageMessage.empty()) {
        PageBox(this, result.pageMessage);
    }
}

void ServerPage::OnStart() {
    // eserver reads the file only at its start, so it must hold what the page shows.
    OnPageHidden();
    StartServer();
}

void ServerPage::StartServer() {
    ClearLogIfRequested(kIniPath, kServerLogFile);
    if (!ServerExeExists(ServerExe())) {
        ApplicationBox(kServerGoneMessage, BoxIcon::kWarning);
        LeaveProgram();
        return;
    }
    if (ServerSession* session = Context().session) {
        session->LaunchServer();
    }
    // Also after a failed launch, which has said so itself: Stop then only switches back.
    SetServerStarted(true);
    if (settings_.stayConnected) {
        SetTimer(kTimerAddressWatch, static_cast<int>(AddressCheckInterval()));
    }
}

void ServerPage::StopServer() {
    if (ServerSession* session = Context().session) {
        session->QuitServer();
    }
    SetServerStarted(false);
    KillTimer(kTimerAddressWatch);
}

void ServerPage::OnExit() {
    LeaveProgram();
}

void ServerPage::LeaveProgram() {
    KillTimer(kTimerAddressWatch);
    OnPageHidden();
    // The main window's closing sequence saves once more and stops a running eserver.
    if (Context().requestClose) {
        Context().requestClose();
    }
}

void ServerPage::SetServerStarted(bool started) {
    EnableItem(kIdStart, !started);
    EnableItem(kIdStop, started);
    EnableItem(kIdUpdate, started);
}

void ServerPage::OnExecutableSelected() {
    const int selected = ListSelection(kIdExecutables);
    if (selected >= 0 && Context().serverExe != nullptr) {
        Context().serverExe->Set(ListItem(kIdExecutables, selected));
    }
}

void ServerPage::OnUpdate() {
    ServerSession* session = Context().session;
    if (session == nullptr || !session->IsRunning()) {
        ApplicationBox(kNotRunningMessage);
        return;
    }
    // A refused box is sent as the member holds it.
    UpdateData(true);
    session->CommandQuery("maxClients=" + std::to_string(settings_.maxClients), Receiver());
    updateWait_.start(kUpdateWaitMs);
}

void ServerPage::ConfirmUpdate() {
    // The confirmation does not wait for eserver's answer: it has no fixed form to check.
    ApplicationBox(kUpdatedMessage);
}

void ServerPage::OnStayConnected() {
    UpdateData(true);
    // While the address is watched, the watch sets it and the dial-up entry matters.
    const bool stay = settings_.stayConnected;
    EnableItem(kIdLocalIp, !stay);
    EnableItem(kIdDetect, !stay);
    EnableItem(kIdDialUp, stay);
}

std::string ServerPage::ServerExe() const {
    return Context().serverExe != nullptr ? Context().serverExe->Get() : std::string();
}

}  // namespace tolvar
