#include "shell/ServerPage.h"

#include <QTimer>

#include "config/SettingValue.h"
#include "console/ServerExePath.h"
#include "console/Session.h"
#include "netenv/LocalAddressList.h"
#include "platform/DataExchange.h"
#include "platform/FieldStrip.h"
#include "platform/MessageBoxes.h"
#include "platform/OpenErrorText.h"
#include "platform/ScopedCount.h"
#include "shell/DialupDialog.h"
#include "shell/SeedServerChoice.h"
#include "shell/ServerFolder.h"
#include "shell/SettingField.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

using namespace server_page;

ServerPage::ServerPage(const PageContext& context, QWidget* parent)
    : PageBase(ServerPageTemplate(), context, parent),
      executable_(Context().serverExe),
      folderOwner_(CurrentFolder()),
      control_(Context().session, executable_, Store(), ui_, ControlHooks()),
      limitUpdate_(Context().session, ui_) {
    Events()
        .On(ControlEvent::kClicked, kIdStart, [this] { Runner().OperatorStart(); })
        .On(ControlEvent::kClicked, kIdStop, [this] { Runner().Stop(); })
        .On(ControlEvent::kClicked, kIdShowConsole,
            [this] {
                if (Context().showConsole) {
                    Context().showConsole();
                }
            })
        .On(ControlEvent::kClicked, kIdExit, [this] { Runner().Leave(); })
        .On(ControlEvent::kClicked, kIdUpdate,
            [this] {
                limitUpdate_.Send(
                    [this] {
                        // A refused box is sent as the member holds it.
                        UpdateData(true);
                        return settings_.maxClients;
                    },
                    Receiver());
            })
        .On(ControlEvent::kClicked, kIdStayConnected, [this] { OnStayConnected(); })
        .On(ControlEvent::kClicked, kIdSelect, [this] { OnSelect(); })
        .On(ControlEvent::kSelectionChanged, kIdExecutables, [this] { OnExecutableSelected(); })
        .On(ControlEvent::kClicked, kIdDetect, [this] { Watcher().Detect(); })
        .On(ControlEvent::kClicked, kIdDialUp, [this] { OnDialUp(); });
}

ServerPage::~ServerPage() = default;

ServerControl::Hooks ServerPage::ControlHooks() {
    ServerControl::Hooks hooks;
    hooks.saveSettings = [this] { OnPageHidden(); };
    hooks.switched = [this](bool started) { SetServerStarted(started); };
    hooks.endTold = [this](const std::string& text) { ShowEndedBar(text); };
    hooks.leave = [this] {
        if (Context().requestClose) {
            Context().requestClose();
        }
    };
    hooks.gaveUp = [this] {
        if (Context().restartGivenUp) {
            Context().restartGivenUp();
        }
    };
    hooks.stayConnected = [this] { return settings_.stayConnected; };
    hooks.shownAddress = [this] { return ItemText(kIdLocalIp); };
    hooks.showAddress = [this](const std::string& address) { SetItemText(kIdLocalIp, address); };
    hooks.takeAddress = [this](const std::string& address) { TakeAddress(address); };
    // The folder's lock belongs to whoever runs eserver in it; through a service, the service.
    hooks.mayStart = [this] { return !RunsHere(Context().session) || TakeFolder(); };
    return hooks;
}

void ServerPage::OnInitDialog() {
    PageBase::OnInitDialog();
    FillAddressList();
    EnableItem(kIdStop, false);
    // Through a service, eserver is the one of the service's folder, not of this one.
    if (RunsHere(Context().session)) {
        FillExecutableList();
    }
    // Said once when the window opens, after the window is shown, unless a start at once
    // (--start) has said it already; each Start says it again.
    QTimer::singleShot(0, this, [this] {
        if (!RunsHere(Context().session)) {
            return;
        }
        if (const auto served = folderOwner_.Served(); served && !refusalTold_) {
            TellRefusal(*served);
        }
    });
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
    const std::vector<std::string> found = executable_.Offered();
    if (found.empty()) {
        // Told once events run, so the box comes over the shown window instead of before it;
        // a page that goes away before that has nobody to tell.
        QTimer::singleShot(0, this, [this] { PageBox(this, kNoServerMessage); });
        return;
    }
    for (const std::string& name : found) {
        ListAdd(kIdExecutables, name);
    }
    // The list keeps its own order, so the choice looks at the names as the list shows them.
    std::vector<std::string> listed;
    for (int i = 0; i < ListCount(kIdExecutables); ++i) {
        listed.push_back(ListItem(kIdExecutables, i));
    }
    ListSelect(kIdExecutables, executable_.ToMark(listed));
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

void ServerPage::OnServerStateChanged() {
    FollowServer();
    Runner().OnServerStateChanged();
}

bool ServerPage::TakeFolder() {
    const auto refusal = folderOwner_.TakeForStart();
    if (refusal) {
        TellRefusal(*refusal);
    }
    return !refusal;
}

void ServerPage::FollowServer() {
    // The process itself, which has ended before its new state is told.
    Session* session = Context().session;
    folderOwner_.Follow(session != nullptr && session->IsRunning());
}

void ServerPage::TellRefusal(const FolderOwnerGuard::Refusal& refusal) {
    if (refusalShown_ > 0) {
        return;
    }
    ScopedCount shown(refusalShown_);
    refusalTold_ = true;
    using namespace language_text;
    MessageBoxRequest request;
    request.kind = BoxKind::kPage;
    request.owner = this;
    request.text = refusal.Text();
    request.icon = BoxIcon::kInformation;
    const std::string close = LanguageText(kCloseBox, "Close");
    const bool offersPanel = !refusal.PanelUrl().empty();
    if (offersPanel) {
        request.buttons = BoxButtons::kOkCancel;
        request.okText = LanguageText(kOpenWebPanel, "Open web panel");
        request.cancelText = close;
    } else {
        request.okText = close;
    }
    if (PresentBox(request) == kIdOk && offersPanel) {
        // Opened without waiting; a failure is told once the opener knows.
        panelOpener_.Open(refusal.PanelUrl(), [](int code) {
            if (!OpenSucceeded(code)) {
                ApplicationBox(OpenErrorMessage(code), BoxIcon::kExclamation);
            }
        });
    }
}

void ServerPage::ShowEndedBar(const std::string& text) {
    SetItemText(kIdEndedBar, text);
    if (!text.empty()) {
        // Placed for the welcome box as it is now, whatever the window's size and font.
        PlaceOverFieldBottom(Item(kIdWelcome), Item(kIdEndedBar), Item(kIdShowConsole));
    }
    ShowItem(kIdEndedBar, !text.empty());
    ShowItem(kIdShowConsole, !text.empty());
}

void ServerPage::SetServerStarted(bool started) {
    // Also after a failed launch, and after a Stop whose wait the operator cut short.
    FollowServer();
    EnableItem(kIdStart, !started);
    EnableItem(kIdStop, started);
    EnableItem(kIdUpdate, started);
}

void ServerPage::OnExecutableSelected() {
    const int selected = ListSelection(kIdExecutables);
    if (selected >= 0) {
        executable_.Choose(ListItem(kIdExecutables, selected));
    }
}

void ServerPage::OnSelect() {
    std::string address;
    int port = 0;
    if (!ChooseSeedServer(Store(), address, port)) {
        return;
    }
    // Edits not yet applied are taken first, so they survive the write-back; the file gets the
    // choice with the next save.
    UpdateData(true);
    settings_.seedAddress = address;
    settings_.seedPort = port;
    UpdateData(false);
}

void ServerPage::OnStayConnected() {
    UpdateData(true);
    // While the address is watched, the watch sets it and the dial-up entry matters.
    const bool stay = settings_.stayConnected;
    EnableItem(kIdLocalIp, !stay);
    EnableItem(kIdDetect, !stay);
    EnableItem(kIdDialUp, stay);
    if (stay) {
        Watcher().Detect();
    }
}

void ServerPage::OnDialUp() {
    DialupDialog dialog(Store());
    dialog.DoModal();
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
