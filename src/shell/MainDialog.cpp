#include "shell/MainDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ApplicationTitle.h"
#include "platform/NavigationBar.h"
#include "platform/ProgramIcons.h"
#include "platform/SystemTray.h"
#include "shell/AboutPage.h"
#include "shell/AdvancedPage.h"
#include "shell/ClientsPage.h"
#include "shell/ConsolePage.h"
#include "shell/KnownServersPage.h"
#include "shell/PageBase.h"
#include "shell/ServerPage.h"
#include "shell/StatsPage.h"
#include "shell/StoppingDialog.h"
#include "shell/TextLocalizer.h"
#include "shell/WindowPlacement.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/KnownServersPageIds.h"
#include "shell/resources/MainDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "shell/resources/StatsPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// How often the close that a signal asked for looks at what still stands in its way.
constexpr int kSignalTickMs = 50;

// One entry a page, in navigation order: its item's text and picture, how it is made, the
// button that F5 clicks (0: none), and the control that grows with the window (0: none) with the
// strips laid over its bottom, which keep their distance to the bottom edge with the controls
// below it.
struct PageEntry {
    int textId;
    int image;
    const DialogTemplate& (*dialog)();
    PageBase* (*make)(const PageContext& context, QWidget* parent);
    int refreshId;
    int grower;
    std::array<int, 2> overlays;
};

template <class Page>
PageBase* Make(const PageContext& context, QWidget* parent) {
    return new Page(context, parent);
}

// Navigation index = page index. The images are not in page order: the statistics picture is
// image 3 and the known-servers picture image 5.
constexpr PageEntry kPages[] = {
    {main_dialog::kStringServer,
     kImageServer,
     &ServerPageTemplate,
     &Make<ServerPage>,
     0,
     server_page::kIdWelcome,
     {server_page::kIdEndedBar, server_page::kIdShowConsole}},
    {main_dialog::kStringAdvanced,
     kImageAdvanced,
     &AdvancedPageTemplate,
     &Make<AdvancedPage>,
     0,
     0,
     {0, 0}},
    {main_dialog::kStringClients,
     kImageClients,
     &ClientsPageTemplate,
     &Make<ClientsPage>,
     clients_page::kIdRefresh,
     clients_page::kIdList,
     {clients_page::kIdAnswerCut, 0}},
    {main_dialog::kStringKnownServers,
     kImageKnownServers,
     &KnownServersPageTemplate,
     &Make<KnownServersPage>,
     known_servers_page::kIdRefresh,
     known_servers_page::kIdList,
     {known_servers_page::kIdAnswerCut, 0}},
    {main_dialog::kStringStats,
     kImageStatistics,
     &StatsPageTemplate,
     &Make<StatsPage>,
     stats_page::kIdRefresh,
     0,
     {0, 0}},
    {main_dialog::kStringAbout, kImageAbout, &AboutPageTemplate, &Make<AboutPage>, 0, 0, {0, 0}},
    {console_page::kStringConsole,
     kImageConsole,
     &ConsolePageTemplate,
     &Make<ConsolePage>,
     0,
     console_page::kIdOutput,
     {0, 0}},
};
static_assert(std::size(kPages) == MainDialog::kPageCount);

// The navigation index of the page of that class.
template <class Page>
constexpr int IndexOf() {
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        if (kPages[i].make == &Make<Page>) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The Server page is the one the window opens with and the one whose Start a start asks for.
constexpr int kServerPage = IndexOf<ServerPage>();

const PageEntry& EntryOf(int index) {
    return kPages[index >= 0 && index < MainDialog::kPageCount ? static_cast<std::size_t>(index)
                                                               : std::size(kPages) - 1];
}

}  // namespace

const int MainDialog::kConsolePage = IndexOf<ConsolePage>();

PageBase* MainDialog::MakeProgramPage(int index, const PageContext& context, QWidget* parent) {
    return EntryOf(index).make(context, parent);
}

const DialogTemplate& MainDialog::PageTemplate(int index) {
    return EntryOf(index).dialog();
}

int MainDialog::PageImage(int index) {
    return EntryOf(index).image;
}

MainDialog::MainDialog(ServerExePath& serverExe, SettingsStore& settings, PageFactory makePage,
                       QWidget* parent)
    : MainDialog(serverExe, nullptr, &settings, std::move(makePage), parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, PageFactory makePage, QWidget* parent)
    : MainDialog(serverExe, std::make_unique<SettingsStore>(), nullptr, std::move(makePage),
                 parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, std::unique_ptr<SettingsStore> ownSettings,
                       SettingsStore* settings, PageFactory makePage, QWidget* parent)
    : DialogBase(MainDialogTemplate(), parent),
      serverExe_(serverExe),
      ownSettings_(std::move(ownSettings)),
      settings_(settings != nullptr ? *settings : *ownSettings_),
      ui_(this),
      session_(ui_, serverExe),
      makePage_(std::move(makePage)),
      trayAvailable_(&SystemTray::Available) {}

MainDialog::~MainDialog() = default;

PageBase* MainDialog::Page(int index) const {
    return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void MainDialog::SetTrayAvailable(std::function<bool()> available) {
    trayAvailable_ = std::move(available);
}

void MainDialog::OnInitDialog() {
    DialogBase::OnInitDialog();
    connect(&ui_, &QtSessionUi::StateChanged, this, &MainDialog::ShowServerState);
    ShowServerState();
    setWindowIcon(ProgramIcon());
    CreateNavigationBar();
    CreatePages();
    CreateShortcuts();
    RestorePlacement();
    ShowPage(kServerPage);
}

const char* MainDialog::KeyHelp() {
    return "Ctrl+PgDown, Ctrl+PgUp: next, previous page\n"
           "Alt+1 \u2026 Alt+7: that page\n"
           "F5: refresh the list or statistics\n"
           "Ctrl+Q: quit";
}

void MainDialog::CreateShortcuts() {
    // On the window, so they work wherever the focus is in the pages.
    const auto add = [this](const QKeySequence& keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { ShowNeighbourPage(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { ShowNeighbourPage(-1); });
    for (int i = 0; i < kPageCount; ++i) {
        add(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)),
            [this, i] { ShowPage(i); });
    }
    add(QKeySequence(Qt::Key_F5), [this] { RefreshCurrentPage(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { RequestClose(); });
    if (bar_ != nullptr) {
        bar_->setToolTip(QString::fromUtf8(KeyHelp()));
    }
}

int MainDialog::CurrentIndex() const {
    for (int i = 0; i < kPageCount; ++i) {
        if (current_ != nullptr && Page(i) == current_) {
            return i;
        }
    }
    return -1;
}

void MainDialog::ShowNeighbourPage(int step) {
    const int index = std::max(CurrentIndex(), 0);
    // Round the ends, as tab pages do.
    ShowPage((index + step + kPageCount) % kPageCount);
}

void MainDialog::RefreshCurrentPage() {
    // F5 is the Refresh button of the monitoring page in view; a disabled one (an answer still on
    // its way) is not clicked, as the mouse could not click it either.
    const int index = CurrentIndex();
    if (index < 0 || EntryOf(index).refreshId == 0) {
        return;
    }
    auto* refresh = qobject_cast<QAbstractButton*>(current_->Item(EntryOf(index).refreshId));
    if (refresh != nullptr && refresh->isEnabled() && refresh->isVisible()) {
        refresh->click();
    }
}

void MainDialog::CreateNavigationBar() {
    bar_ = new NavigationBar(this);
    bar_->setGeometry(0, 0, kNavigationWidth, height());
    const int folder = bar_->AddFolder(kFolderName);
    for (int i = 0; i < kPageCount; ++i) {
        bar_->InsertItem(folder, i, Localizer().GetText(EntryOf(i).textId),
                         NavigationIcon(EntryOf(i).image));
    }
    bar_->SelectFolder(folder);
    connect(bar_, &NavigationBar::ItemClicked, this, &MainDialog::ShowPage);
    bar_->show();
}

void MainDialog::CreatePages() {
    const QWidget* area = Item(main_dialog::kIdPageArea);
    const QRect pageArea = area != nullptr ? area->geometry() : rect();
    const PageContext context{&session_,
                              &serverExe_,
                              [this] { RequestClose(); },
                              [this] { ShowPage(kConsolePage); },
                              [this](int clients) {
                                  latestClients_ = clients;
                                  ShowTitle();
                              },
                              &settings_};
    for (int i = 0; i < kPageCount; ++i) {
        PageBase* page = makePage_(i, context, this);
        pages_[static_cast<std::size_t>(i)] = page;
        page->Create();
        // Every page loads its values once right after its creation; the first ShowPage then
        // hides them all, which writes those values back.
        page->OnPageShown();
        page->move(pageArea.topLeft());
    }
    FitPages(pageArea);
}

void MainDialog::FitPages(const QRect& pageArea) {
    // Each page keeps its own size at the corner of the page area. The area was sized for the
    // metrics of another font, and the page templates overhang it even there (320 x 298 against
    // 310 x 292 dialog units), so the least window is the one where every page fits, with the
    // margins the template leaves around the area.
    const int rightMargin = std::max(0, width() - pageArea.x() - pageArea.width());
    const int bottomMargin = std::max(0, height() - pageArea.y() - pageArea.height());
    QSize client = size();
    for (const PageBase* page : pages_) {
        client = client.expandedTo(QSize(pageArea.x() + page->width() + rightMargin,
                                         pageArea.y() + page->height() + bottomMargin));
    }
    minimum_ = client;
    setMinimumSize(client);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    for (int i = 0; i < kPageCount; ++i) {
        pageSizes_[static_cast<std::size_t>(i)] = Page(i)->size();
        AnchorPage(i);
    }
    resize(client);
    FollowSize();
}

void MainDialog::AnchorPage(int index) {
    PageBase* page = Page(index);
    AnchorSet& anchors = pageAnchors_[static_cast<std::size_t>(index)];
    anchors.Follow(page->size());
    const PageEntry& entry = EntryOf(index);
    QWidget* grower = entry.grower != 0 ? page->Item(entry.grower) : nullptr;
    if (grower == nullptr) {
        return;
    }
    anchors.Add(grower, anchor::kStretchHorizontally | anchor::kStretchVertically);
    // Labels have no id of their own, so the controls below are found by their place.
    const int bottom = grower->geometry().bottom();
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool overlay = (entry.overlays[0] != 0 && control == page->Item(entry.overlays[0])) ||
                             (entry.overlays[1] != 0 && control == page->Item(entry.overlays[1]));
        if (control != grower && (overlay || control->geometry().top() > bottom)) {
            anchors.Add(control, anchor::kMoveVertically);
        }
    }
}

void MainDialog::resizeEvent(QResizeEvent* event) {
    DialogBase::resizeEvent(event);
    FollowSize();
}

void MainDialog::showEvent(QShowEvent* event) {
    DialogBase::showEvent(event);
    everShown_ = true;
}

void MainDialog::FollowSize() {
    if (bar_ != nullptr) {
        bar_->setGeometry(0, 0, kNavigationWidth, height());
    }
    // A minimized window keeps its layout for the restore.
    if (minimum_.isEmpty() || isMinimized()) {
        return;
    }
    const QSize extra = (size() - minimum_).expandedTo(QSize(0, 0));
    for (int i = 0; i < kPageCount; ++i) {
        PageBase* page = Page(i);
        const std::size_t slot = static_cast<std::size_t>(i);
        page->resize(pageSizes_[slot] + extra);
        pageAnchors_[slot].Follow(page->size());
    }
}

void MainDialog::RestorePlacement() {
    const std::optional<WindowPlacement> placement = WindowPlacement::Load();
    if (!placement) {
        return;
    }
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    // A screen that has gone since leaves the window where the window system puts it.
    const std::optional<QRect> place = placement->OnScreens(screens);
    if (!place) {
        return;
    }
    setGeometry(QRect(place->topLeft(), place->size().expandedTo(minimum_)));
    if (placement->maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void MainDialog::SavePlacement() const {
    if (!everShown_) {
        return;
    }
    WindowPlacement placement;
    placement.maximized = isMaximized();
    placement.normal = placement.maximized ? normalGeometry() : geometry();
    placement.Save();
}

void MainDialog::ShowPage(int index) {
    HideAllPages();
    PageBase* page = Page(index);
    if (page == nullptr) {
        return;
    }
    current_ = page;
    if (bar_ != nullptr) {
        bar_->SetHighlightedItem(index);
    }
    current_->ShowPage();
}

void MainDialog::HideAllPages() {
    for (PageBase* page : pages_) {
        if (page != nullptr) {
            page->HidePage();
        }
    }
    current_ = nullptr;
}

void MainDialog::RequestClose() {
    OnCancel();
}

void MainDialog::BringToFront() {
    if (minimized_) {
        Restore();
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainDialog::StartServer() {
    // The button itself, so that the start is the operator's own: the page's values are saved
    // first, and a server already running is left alone (the button is disabled then).
    PageBase* serverPage = Page(kServerPage);
    auto* start = serverPage != nullptr
                      ? qobject_cast<QAbstractButton*>(serverPage->Item(server_page::kIdStart))
                      : nullptr;
    if (start != nullptr && start->isEnabled()) {
        start->click();
    }
}

void MainDialog::CloseOnSignal() {
    if (signalled_) {
        return;
    }
    signalled_ = true;
    sinceSignal_.start();
    connect(&signalTicker_, &QTimer::timeout, this, &MainDialog::ContinueSignalClose);
    signalTicker_.start(kSignalTickMs);
    ContinueSignalClose();
}

void MainDialog::ContinueSignalClose() {
    if (closed_) {
        signalTicker_.stop();
        return;
    }
    // eserver is stopping, for this close, an earlier one or the Stop button: it gets its time.
    const StoppingDialog* stopping = ui_.Dialog();
    if (stopping != nullptr && stopping->isVisible()) {
        if (sinceSignal_.elapsed() >= kSignalStopLimitMs) {
            ui_.CloseStoppingDialog();
        }
        return;
    }
    // A box or dialog over the window is answered first, and the close waits until its run
    // has ended, so that nothing after the box goes on once the window has closed.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        return;
    }
    if (!closing_ && !signalCloseQueued_) {
        signalCloseQueued_ = true;
        // Queued, so it runs outside the ticker's own handler: the ticker must go on in the
        // stopping dialog's loop, which Qt would not do inside its handler.
        QMetaObject::invokeMethod(this, &MainDialog::OnCancel, Qt::QueuedConnection);
    }
}

void MainDialog::OnOk() {}

void MainDialog::OnCancel() {
    // A second request while the stopping dialog waits changes nothing.
    if (closing_) {
        return;
    }
    closing_ = true;
    if (current_ != nullptr) {
        current_->OnPageHidden();
    }
    if (session_.IsRunning()) {
        session_.QuitServer();
    }
    SavePlacement();
    EndDialog(kIdCancel);
    closed_ = true;
    closing_ = false;
}

void MainDialog::closeEvent(QCloseEvent* event) {
    // The window system's close is the cancel command, also while the window waits hidden in
    // the notification area (QDialog would let a hidden window close without it). The closing
    // sequence ends the run itself; the window must not close under it, for instance while the
    // stopping dialog waits for eserver.
    event->ignore();
    OnCancel();
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    // Escape closes dialogs only: the main window closes by its close box, Exit, Ctrl+Q and the
    // tray menu.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

void MainDialog::changeEvent(QEvent* event) {
    DialogBase::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const bool nowMinimized = isMinimized();
    if (nowMinimized && !minimized_ && trayAvailable_ && trayAvailable_()) {
        minimized_ = true;
        UpdateTrayIcon();
        // Hidden once the state change is through, so the window leaves the task bar; the
        // icon in the notification area is the way back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (minimized_) {
                    hide();
                }
            },
            Qt::QueuedConnection);
    } else if (!nowMinimized && minimized_) {
        minimized_ = false;
        UpdateTrayIcon();
    }
}

std::string MainDialog::TrayTip() const {
    std::string tip = std::string(kTrayTip) + ": " + StateLine();
    // The count of the latest answer is worth a glance only while the server still runs.
    if (latestClients_ >= 0 && session_.State().phase == ServerState::Phase::kRunning) {
        tip += ", " + std::to_string(latestClients_) + " clients";
    }
    return tip;
}

std::string MainDialog::StateLine() const {
    return DescribeServerState(session_.State());
}

void MainDialog::ShowServerState() {
    const ServerState state = session_.State();
    // A run that ended by itself is told once, also to an operator whose window waits hidden
    // in the tray: the title alone would not be seen.
    if (state.phase == ServerState::Phase::kEnded && state.run != toldEndOf_) {
        toldEndOf_ = state.run;
        if (tray_) {
            tray_->ShowMessage(kApplicationTitle, "eserver " + DescribeServerState(state));
        }
    }
    for (PageBase* page : pages_) {
        if (page != nullptr) {
            page->OnServerStateChanged();
        }
    }
    ShowTitle();
}

void MainDialog::ShowTitle() {
    // An em dash between the program's name and its state, as desktop titles separate them.
    const std::string state = StateLine();
    setWindowTitle(ToQString(std::string(kApplicationTitle) + " \u2014 " + state));
    if (tray_) {
        tray_->SetTip(TrayTip());
    }
}

void MainDialog::UpdateTrayIcon() {
    if (minimized_ && !tray_) {
        tray_ = std::make_unique<SystemTray>(ProgramIcon(), TrayTip());
        // Queued: the icon goes away in Restore, which must not happen inside its own signal.
        connect(tray_.get(), &SystemTray::RestoreRequested, this, &MainDialog::Restore,
                Qt::QueuedConnection);
        connect(tray_.get(), &SystemTray::QuitRequested, this, &MainDialog::RequestClose,
                Qt::QueuedConnection);
    } else if (!minimized_) {
        tray_.reset();
    }
}

void MainDialog::Restore() {
    if (!minimized_) {
        return;
    }
    minimized_ = false;
    UpdateTrayIcon();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

}  // namespace tolvar
