#include "shell/ServerPage.h"

#include "Velidex/Velidex.h"
#include "config/SettingValue.h"
#include "console/ServerSession.h"
#include "netenv/AddressCheckInterval.h"
#include "netenv/AddressDetection.h"
#include "netenv/DetectionSettings.h"
#include "netenv/LocalAddressList.h"
#include "platform/DataExchange.h"
#include "platform/DialupRunner.h"
#include "platform/HttpDownloadDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemDetectionBackEnds.h"
#include "platform/WaitCursor.h"
#include "seed/ServerListAddress.h"
#include "shell/DialupDialog.h"
#include "shell/ExecutableChoice.h"
#include "shell/LogClearing.h"
#include "shell/SeedServerDialog.h"
#include "shell/SettingField.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {

using namespace server_page;

namespace {

// Select: a fresh copy of the server list, then the operator's pick from it. True with the
// pick after OK. The list dialog opens also after a failed download: it reads whatever list
// the download left, and says so when there is none.
bool ChooseSeedServer(SettingsStore& settings, std::string& address, int& port) {
    CVelidex velidex;
    HttpDownloadDialog download;
    download.SetUrl(ServerListUrl(settings, velidex.GetURL()));
    download.SetMostBytes(ServerListMostBytes(settings));
    download.SetFileToDownloadInto(kServerListFile);
    download.DoModal();
    SeedServerDialog dialog(nullptr, kServerListFile, &settings);
    if (dialog.DoModal() != kIdOk) {
        return false;
    }
    dialog.GetChoice(address, port);
    return true;
}

}  // namespace

ServerPage::ServerPage(const PageContext& context, QWidget* parent)
    : PageBase(ServerPageTemplate(), context, parent) {
    restartWait_.setSingleShot(true);
    connect(&restartWait_, &QTimer::timeout, this, [this] { StartServer(); });
    updateWait_.setSingleShot(true);
    updateWait_.setTimerType(Qt::PreciseTimer);
    connect(&updateWait_, &QTimer::timeout, this, [this] { ConfirmUpdate(); });

    Events()
        .On(ControlEvent::kClicked, kIdStart, [this] { OnStart(); })
        .On(ControlEvent::kClicked, kIdStop, [this] { StopServer(); })
        .On(ControlEvent::kClicked, kIdShowConsole,
            [this] {
                if (Context().showConsole) {
                    Context().showConsole();
                }
            })
        .On(ControlEvent::kClicked, kIdExit, [this] { OnExit(); })
        .On(ControlEvent::kClicked, kIdUpdate, [this] { OnUpdate(); })
        .On(ControlEvent::kClicked, kIdStayConnected, [this] { OnStayConnected(); })
        .On(ControlEvent::kClicked, kIdSelect,
            [this] {
                std::string address;
                int port = 0;
                if (!ChooseSeedServer(Store(), address, port)) {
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

    detection_ = std::make_unique<SystemDetectionBackEnds>();
    dialer_ = std::make_unique<DialupRunner>();
    AddressWatchSteps steps;
    steps.detect = [this](std::function<void(const std::string&)> done) { Detect(done); };
    steps.storedEntry = [this] { return ReadText(Store().Read(), setting::kDialEntry); };
    steps.dial = [this](const std::string& entry, std::function<void()> dialled) {
        Dial(entry, std::move(dialled));
    };
    steps.shownAddress = [this] { return ItemText(kIdLocalIp); };
    steps.stopServer = [this] {
        if (ServerSession* session = Context().session) {
            session->QuitServer();
        }
    };
    steps.takeAddress = [this](const std::string& address) { TakeAddress(address); };
    steps.startServer = [this] { StartServer(); };
    steps.rearm = [this] {
        SetTimer(kTimerAddressWatch, static_cast<int>(AddressCheckInterval()));
    };
    watch_ = std::make_unique<AddressWatch>(std::move(steps));
    Events()
        .On(ControlEvent::kClicked, kIdDetect, [this] { OnDetect(); })
        .On(ControlEvent::kClicked, kIdDialUp, [this] { OnDialUp(); })
        .On(ControlEvent::kTimer, kTimerAddressWatch, [this] { OnAddressWatch(); });
}

ServerPage::~ServerPage() = default;

void ServerPage::OnInitDialog() {
    PageBase::OnInitDialog();
    FillAddressList();
    EnableItem(kIdStop, false);
    FillExecutableList();
}

bool ServerPage::DoDataExchange(bool save) {
    using namespace setting;
    DataExchange dx(*this, save);
    SettingField(dx, kIdDescription, kDescription, settings_.description);
    SettingField(dx, kIdPort, kPort, settings_.port);
    SettingField(dx, kIdMaxClients, kMaxClients, settings_.maxClients);
    SettingField(dx, kIdWelcome, kWelcome, settings_.welcomeMessage);
    SettingField(dx, kIdName, kName, settings_.name);
    SettingField(dx, kIdPublic, kPublic, settings_.publicServer);
    SettingField(dx, kIdSeedAddress, kSeedIp, settings_.seedAddress);
    SettingField(dx, kIdSeedPort, kSeedPort, settings_.seedPort);
    SettingField(dx, kIdStayConnected, kStayConnected, settings_.stayConnected);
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
    if (!LoadBasicSettings(Store(), saveState_, settings_)) {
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
        SaveBasicSettings(Store(), settings_, ServerExe(), saveState_);
    if (!result.pageMessage.empty()) {
        PageBox(this, result.pageMessage);
    }
}

void ServerPage::OnStart() {
    // The operator's own start: earlier crashes no longer count towards giving up.
    restarts_.Reset();
    restartWait_.stop();
    // eserver reads the file only at its start, so it must hold what the page shows.
    OnPageHidden();
    StartServer();
}

void ServerPage::StartServer() {
    ShowEndedBar("");
    ClearLogIfRequested(Store(), kServerLogFile);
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
    restarts_.Reset();
    restartWait_.stop();
    if (ServerSession* session = Context().session) {
        session->QuitServer();
    }
    SetServerStarted(false);
    StopAddressWatch();
}

void ServerPage::OnExit() {
    LeaveProgram();
}

void ServerPage::LeaveProgram() {
    restartWait_.stop();
    StopAddressWatch();
    OnPageHidden();
    // The main window's closing sequence saves once more and stops a running eserver.
    if (Context().requestClose) {
        Context().requestClose();
    }
}

void ServerPage::OnServerStateChanged() {
    const ServerSession* session = Context().session;
    if (session == nullptr) {
        return;
    }
    const ServerState state = session->State();
    if (state.phase == ServerState::Phase::kRunning) {
        ShowEndedBar("");
        return;
    }
    if (state.phase != ServerState::Phase::kEnded || state.run == endToldFor_) {
        return;
    }
    endToldFor_ = state.run;
    // Nobody asked it to end: the page must not go on saying it runs.
    SetServerStarted(false);
    StopAddressWatch();
    std::string bar = std::string(kEndedBarText) + DescribeChildEnd(state.end) + ").";
    if (AutoRestartWanted()) {
        if (const auto delay = restarts_.OnUnexpectedEnd(RestartPolicy::Clock::now())) {
            restartWait_.start(static_cast<int>(delay->count()));
            bar += " Restarting in " + std::to_string((delay->count() + 999) / 1000) + " s.";
        } else {
            ShowEndedBar(bar);
            PageBox(this, kRestartGivenUpMessage);
            return;
        }
    }
    ShowEndedBar(bar);
}

bool ServerPage::AutoRestartWanted() {
    return ReadFlag(Store().Read(), setting::kAutoRestart);
}

void ServerPage::ShowEndedBar(const std::string& text) {
    SetItemText(kIdEndedBar, text);
    ShowItem(kIdEndedBar, !text.empty());
    ShowItem(kIdShowConsole, !text.empty());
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
    session->CommandQuery(Assignment(setting::kMaxClients, settings_.maxClients), Receiver());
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
    if (stay) {
        OnDetect();
    }
}

void ServerPage::UseDetectionBackEnds(std::unique_ptr<DetectionBackEnds> backEnds) {
    detection_ = std::move(backEnds);
}

void ServerPage::Detect(std::function<void(const std::string&)> done) {
    waitCursor_ = std::make_unique<WaitCursor>();
    DetectPublicAddress(*detection_, LoadDetectionSettings(Store()),
                        [this, done = std::move(done)](const DetectionOutcome& outcome) {
                            waitCursor_.reset();
                            if (!outcome.message.empty()) {
                                ApplicationBox(outcome.message);
                            }
                            done(outcome.address);
                        });
}

void ServerPage::OnDetect() {
    // One detection at a time: a second click while one runs is not another request.
    if (networkBusy_) {
        return;
    }
    networkBusy_ = true;
    Detect([this](const std::string& detected) {
        networkBusy_ = false;
        if (detected == kNoAddress) {
            ApplicationBox(kNoPublicIpMessage, BoxIcon::kWarning);
            return;
        }
        // Shown only; the file gets it with the page's next save.
        SetItemText(kIdLocalIp, detected);
    });
}

void ServerPage::Dial(const std::string& entry, std::function<void()> dialled) {
    waitCursor_ = std::make_unique<WaitCursor>();
    dialer_->Dial(entry, [this, dialled = std::move(dialled)](const std::string& failure) {
        waitCursor_.reset();
        if (!failure.empty()) {
            ApplicationBox(failure);
        }
        dialled();
    });
}

void ServerPage::OnDialUp() {
    DialupDialog dialog(Store());
    dialog.DoModal();
}

void ServerPage::OnAddressWatch() {
    KillTimer(kTimerAddressWatch);
    if (networkBusy_) {
        // A Detect still runs: this look comes one period later instead of being lost.
        SetTimer(kTimerAddressWatch, static_cast<int>(AddressCheckInterval()));
        return;
    }
    networkBusy_ = true;
    watch_->Run([this] { networkBusy_ = false; });
}

void ServerPage::StopAddressWatch() {
    KillTimer(kTimerAddressWatch);
    // A look still on its way ends here: it would otherwise start the server again.
    if (watch_->Running()) {
        watch_->Cancel();
        networkBusy_ = false;
    }
}

void ServerPage::TakeAddress(const std::string& address) {
    SetItemText(kIdLocalIp, address);
    // Told like the page's own saves, and only once with them while the cause lasts.
    const SettingsSaveOutcome outcome =
        Store().Save(saveState_, [&](IniFile& ini) { WriteText(ini, setting::kThisIp, address); });
    if (!outcome.pageMessage.empty()) {
        PageBox(this, outcome.pageMessage);
    }
}

std::string ServerPage::ServerExe() const {
    return Context().serverExe != nullptr ? Context().serverExe->Get() : std::string();
}

}  // namespace tolvar
