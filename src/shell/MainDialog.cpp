#include "shell/MainDialog.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ApplicationTitle.h"
#include "platform/DialogMetrics.h"
#include "platform/NavigationBar.h"
#include "platform/PageScroller.h"
#include "platform/ProgramIcons.h"
#include "platform/SystemTray.h"
#include "platform/WindowActivation.h"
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
#include "shell/WindowTray.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/KnownServersPageIds.h"
#include "shell/resources/MainDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "shell/resources/StatsPageIds.h"
#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

// How often the close that a signal asked for looks at what still stands in its way.
constexpr int kSignalTickMs = 50;

// The frame of a window the window system has not reported yet: room for the title bars and
// borders desktops draw, also scaled ones.
constexpr QMargins kFrameEstimate(8, 40, 8, 8);

// One entry a page, in navigation order: its item's text and picture, how it is made, the
// button that F5 clicks (0: none), and the control that grows with the window (0: none) with the
// strips laid over its bottom, which keep their distance to the bottom edge with the controls
// below it; and whether the page keeps its values in "tolvar.ini".
struct PageEntry {
    int textId;
    int image;
    const DialogTemplate& (*dialog)();
    PageBase* (*make)(const PageContext& context, QWidget* parent);
    int refreshId;
    int grower;
    std::array<int, 2> overlays;
    bool keepsSettings = false;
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
     {server_page::kIdEndedBar, server_page::kIdShowConsole},
     true},
    {main_dialog::kStringAdvanced,
     kImageAdvanced,
     &AdvancedPageTemplate,
     &Make<AdvancedPage>,
     0,
     0,
     {0, 0},
     true},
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

MainDialog::MainDialog(ServerExePath& serverExe, SettingsStore& settings, QWidget* parent)
    : MainDialog(serverExe, nullptr, &settings, &MakeProgramPage, PageBuilding::kWhenFirstShown,
                 parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, SettingsStore& settings, PageFactory makePage,
                       PageBuilding building, QWidget* parent)
    : MainDialog(serverExe, nullptr, &settings, std::move(makePage), building, parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, QWidget* parent)
    : MainDialog(serverExe, std::make_unique<SettingsStore>(), nullptr, &MakeProgramPage,
                 PageBuilding::kWhenFirstShown, parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, PageFactory makePage, PageBuilding building,
                       QWidget* parent)
    : MainDialog(serverExe, std::make_unique<SettingsStore>(), nullptr, std::move(makePage),
                 building, parent) {}

MainDialog::MainDialog(ServerExePath& serverExe, std::unique_ptr<SettingsStore> ownSettings,
                       SettingsStore* settings, PageFactory makePage, PageBuilding building,
                       QWidget* parent)
    : DialogBase(MainDialogTemplate(), parent),
      serverExe_(serverExe),
      ownSettings_(std::move(ownSettings)),
      settings_(settings != nullptr ? *settings : *ownSettings_),
      ui_(this),
      session_(ui_, serverExe),
      makePage_(std::move(makePage)),
      building_(building) {
    WindowTray::Steps steps;
    steps.restore = [this] { BringToFront(); };
    steps.hide = [this] { HideToTray(); };
    steps.start = [this] { StartServer(); };
    steps.stop = [this] { StopServer(); };
    steps.console = [this] {
        BringToFront();
        ShowPage(kConsolePage);
    };
    steps.quit = [this] { RequestClose(); };
    steps.inView = [this] { return isVisible() && !isMinimized(); };
    steps.stateLine = [this] { return StateLine(); };
    tray_ = std::make_unique<WindowTray>(settings_, std::move(steps));
    abilities_ = WindowAbilities::ForPlatform(QGuiApplication::platformName().toStdString());
}

MainDialog::~MainDialog() = default;

void MainDialog::ShowSession(std::unique_ptr<tolvar::Session> session) {
    remote_ = std::move(session);
}

SystemTray* MainDialog::Tray() const {
    return tray_->Icon();
}

bool MainDialog::MinimizedToTray() const {
    return tray_->InTray();
}

PageBase* MainDialog::MadePage(int index) const {
    return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

PageBase* MainDialog::Page(int index) {
    if (index < 0 || index >= kPageCount) {
        return nullptr;
    }
    PageBase* page = MadePage(index);
    // Only once the window has placed its pages; before that nothing is made.
    return page != nullptr || minimum_.isEmpty() ? page : MakePage(index, true);
}

void MainDialog::SetTrayAvailable(std::function<bool()> available) {
    tray_->SetTrayAvailable(std::move(available));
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

std::string MainDialog::KeyHelp() {
    return LanguageText(main_dialog::kStringKeyHelp,
                        "Ctrl+PgDown, Ctrl+PgUp: next, previous page\n"
                        "Alt+1 \u2026 Alt+7: that page\n"
                        "F5: refresh the list or statistics\n"
                        "Ctrl+Q: quit");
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
        bar_->setToolTip(ToQString(KeyHelp()));
    }
}

int MainDialog::CurrentIndex() const {
    for (int i = 0; i < kPageCount; ++i) {
        if (current_ != nullptr && MadePage(i) == current_) {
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
    const int folder = bar_->AddFolder(LanguageText(main_dialog::kStringFolder, kFolderName));
    for (int i = 0; i < kPageCount; ++i) {
        bar_->InsertItem(folder, i, Localizer().GetText(EntryOf(i).textId),
                         NavigationIcon(EntryOf(i).image));
    }
    bar_->SelectFolder(folder);
    connect(bar_, &NavigationBar::ItemClicked, this, &MainDialog::ShowPage);
    bar_->show();
}

PageContext MainDialog::MakeContext() {
    return {&Shown(),
            &serverExe_,
            [this] { RequestClose(); },
            [this] { ShowPage(kConsolePage); },
            [this](int clients) {
                latestClients_ = clients;
                ShowTitle();
            },
            &settings_,
            [this] { tray_->OptionsChanged(); },
            [this] { tray_->RestartGivenUp(ServerRunner::kRestartGivenUpMessage); }};
}

void MainDialog::CreatePages() {
    scroller_ = new PageScroller(this, kNavigationWidth, [this] { PlacePages(); });
    // Tab to a control out of view brings it into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
        if (now != nullptr && current_ != nullptr && current_->isAncestorOf(now)) {
            scroller_->EnsureVisible(now);
        }
    });
    const QWidget* area = Item(main_dialog::kIdPageArea);
    pageArea_ = area != nullptr ? area->geometry() : rect();
    ownSize_ = size();
    margins_ = QSize(std::max(0, width() - pageArea_.x() - pageArea_.width()),
                     std::max(0, height() - pageArea_.y() - pageArea_.height()));
    // The output kept for the console page is as long as the settings say from the start on,
    // whether or not the page has been made.
    Shown().Log().SetMaxLines(static_cast<std::size_t>(ConsolePage::LinesSetting(settings_)));
    if (building_ == PageBuilding::kAtStart) {
        for (int i = 0; i < kPageCount; ++i) {
            PageBase* page = makePage_(i, MakeContext(), this);
            pages_[static_cast<std::size_t>(i)] = page;
            page->Create();
            // Every page loads its values once right after its creation; the first ShowPage then
            // hides them all, which writes those values back.
            page->OnPageShown();
            page->move(pageArea_.topLeft());
            pageSizes_[static_cast<std::size_t>(i)] = page->size();
        }
        scroller_->Raise();
        bar_->raise();
        FitPages();
        return;
    }
    for (int i = 0; i < kPageCount; ++i) {
        pageSizes_[static_cast<std::size_t>(i)] = TemplateSize(i);
    }
    FitPages();
    // A first run: the pages that keep their values in the file load their defaults now, and
    // the first ShowPage writes them, so that eserver finds them in the new file.
    struct stat status {};
    if (::stat(settings_.Path().c_str(), &status) != 0 && errno == ENOENT) {
        for (int i = 0; i < kPageCount; ++i) {
            if (EntryOf(i).keepsSettings) {
                MakePage(i, true);
            }
        }
    }
}

QSize MainDialog::TemplateSize(int index) const {
    const DialogTemplate& page = PageTemplate(index);
    const PixelRect own = DialogUnitsFor(font()).ToPixels(0, 0, page.width, page.height);
    return {own.width, own.height};
}

PageBase* MainDialog::MakePage(int index, bool load) {
    const std::size_t slot = static_cast<std::size_t>(index);
    PageBase* page = makePage_(index, MakeContext(), this);
    pages_[slot] = page;
    page->Create();
    page->move(pageArea_.topLeft() - scroller_->Offset());
    // The bars and the navigation stay over the pages, which move under them.
    scroller_->Raise();
    bar_->raise();
    if (load) {
        page->OnPageShown();
    }
    page->setEnabled(false);
    page->hide();
    TakePageSize(index);
    AnchorPage(index);
    FollowSize();
    // A page made while eserver runs, or after a run, learns the state the others know.
    if (Shown().State().run != 0) {
        page->OnServerStateChanged();
    }
    return page;
}

void MainDialog::TakePageSize(int index) {
    const std::size_t slot = static_cast<std::size_t>(index);
    const QSize made = pages_[slot]->size();
    if (made.width() <= pageSizes_[slot].width() && made.height() <= pageSizes_[slot].height()) {
        pageSizes_[slot] = made;
        return;
    }
    pageSizes_[slot] = made.expandedTo(pageSizes_[slot]);
    minimum_ = LeastSize();
    BoundMinimum(screen() != nullptr ? screen()->availableGeometry() : QRect());
    if (width() < minimumSize().width() || height() < minimumSize().height()) {
        resize(size().expandedTo(minimumSize()));
    }
}

QSize MainDialog::LeastSize() const {
    // Each page keeps its own size at the corner of the page area. The area was sized for the
    // metrics of another font, and the page templates overhang it even there (320 x 298 against
    // 310 x 292 dialog units), so the least window is the one where every page fits, with the
    // margins the template leaves around the area.
    QSize client = ownSize_;
    for (const QSize& page : pageSizes_) {
        client = client.expandedTo(QSize(pageArea_.x() + page.width() + margins_.width(),
                                         pageArea_.y() + page.height() + margins_.height()));
    }
    return client;
}

QSize MainDialog::RoomOn(const QRect& available) const {
    if (available.isEmpty()) {
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        frame = kFrameEstimate;
    }
    const QSize room =
        available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return room.expandedTo(QSize(kNavigationWidth, kNavigationWidth));
}

void MainDialog::BoundMinimum(const QRect& available) {
    const QSize room = RoomOn(available);
    QSize least = minimum_.boundedTo(room);
    // A bar that scrolls one way takes room the other way, which the screen may still have.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int round = 0; round < 2; ++round) {
        if (least.height() < minimum_.height()) {
            least.setWidth(std::min(minimum_.width() + extent, room.width()));
        }
        if (least.width() < minimum_.width()) {
            least.setHeight(std::min(minimum_.height() + extent, room.height()));
        }
    }
    setMinimumSize(least);
}

void MainDialog::FitPages() {
    minimum_ = LeastSize();
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    BoundMinimum(available);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    for (int i = 0; i < kPageCount; ++i) {
        if (MadePage(i) != nullptr) {
            AnchorPage(i);
        }
    }
    resize(minimumSize());
    // A window the screen holds only in part opens where its whole frame shows: centred
    // across, at the top of the area when it fills it downwards.
    if (minimumSize() != minimum_) {
        const QSize frame = minimumSize() + QSize(kFrameEstimate.left() + kFrameEstimate.right(),
                                                  kFrameEstimate.top() + kFrameEstimate.bottom());
        move(available.topLeft() + QPoint(std::max(0, (available.width() - frame.width()) / 2),
                                          std::max(0, (available.height() - frame.height()) / 2)));
    }
    FollowSize();
}

void MainDialog::FitFrameToScreen() {
    constexpr Qt::WindowStates kOwnSize =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (minimum_.isEmpty() || !isVisible() || (windowState() & kOwnSize) != 0 ||
        screen() == nullptr) {
        return;
    }
    const QRect available = screen()->availableGeometry();
    BoundMinimum(available);
    const QRect frame = frameGeometry();
    if (available.contains(frame)) {
        return;
    }
    const QSize border = frame.size() - size();
    const QSize fitted = size().boundedTo(available.size() - border).expandedTo(minimumSize());
    const QPoint lastCorner =
        available.bottomRight() + QPoint(1, 1) -
        QPoint(fitted.width() + border.width(), fitted.height() + border.height());
    resize(fitted);
    move(std::clamp(frame.x(), available.left(), std::max(available.left(), lastCorner.x())),
         std::clamp(frame.y(), available.top(), std::max(available.top(), lastCorner.y())));
}

void MainDialog::AnchorPage(int index) {
    PageBase* page = MadePage(index);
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
    // The operator comes to edit the page, so the first key goes to its first field, not to
    // the navigation's header.
    if (!everShown_) {
        FocusFirstField();
        // Queued: the window system tells the frame once the window is on the screen.
        QMetaObject::invokeMethod(this, &MainDialog::FitFrameToScreen, Qt::QueuedConnection);
    }
    everShown_ = true;
}

void MainDialog::FocusFirstField() {
    if (current_ == nullptr) {
        return;
    }
    QWidget* control = current_;
    // The focus chain holds every widget of the window once, so one round ends the search.
    for (int left = 10000; left > 0; --left) {
        control = control->nextInFocusChain();
        if (control == current_ || control == nullptr) {
            return;
        }
        if (current_->isAncestorOf(control) && (control->focusPolicy() & Qt::TabFocus) != 0 &&
            control->isEnabled() && control->isVisibleTo(current_)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void MainDialog::FollowSize() {
    if (bar_ != nullptr) {
        bar_->setGeometry(0, 0, kNavigationWidth, height());
    }
    // A minimized window keeps its layout for the restore.
    if (minimum_.isEmpty() || isMinimized()) {
        return;
    }
    // The pages grow by the room the window has beyond its least size; a smaller window
    // shows them through scroll bars.
    const QSize room = scroller_->Layout(minimum_);
    const QSize extra = (room - minimum_).expandedTo(QSize(0, 0));
    for (int i = 0; i < kPageCount; ++i) {
        PageBase* page = MadePage(i);
        if (page == nullptr) {
            continue;
        }
        const std::size_t slot = static_cast<std::size_t>(i);
        page->resize(pageSizes_[slot] + extra);
        pageAnchors_[slot].Follow(page->size());
    }
    PlacePages();
}

void MainDialog::PlacePages() {
    for (PageBase* page : pages_) {
        if (page != nullptr) {
            page->move(pageArea_.topLeft() - scroller_->Offset());
        }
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
    // Where the window system places the window itself, only its size comes back.
    if (!abilities_.knowsPlace || !placement->placed) {
        resize(placement->SizeOnScreens(screens).expandedTo(minimumSize()));
        if (placement->maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        return;
    }
    // A screen that has gone since leaves the window where the window system puts it.
    const std::optional<QRect> place = placement->OnScreens(screens);
    if (!place) {
        return;
    }
    // The minimum is what the screen of the place holds.
    for (const QRect& area : screens) {
        if (area.contains(place->topLeft())) {
            BoundMinimum(area);
        }
    }
    setGeometry(QRect(place->topLeft(), place->size().expandedTo(minimumSize())));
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
    // A place the window system never told would be saved as 0,0.
    placement.placed = abilities_.knowsPlace;
    placement.Save();
}

void MainDialog::ShowPage(int index) {
    HideAllPages();
    if (index < 0 || index >= kPageCount) {
        return;
    }
    // A page shown for the first time is made here; its show loads its values.
    PageBase* page = MadePage(index);
    if (page == nullptr) {
        page = MakePage(index, false);
    }
    current_ = page;
    if (bar_ != nullptr) {
        bar_->SetHighlightedItem(index);
    }
    current_->ShowPage();
    // A page comes into view at its top, or where its focus is.
    if (scroller_ != nullptr) {
        scroller_->ScrollHome();
        QWidget* focus = focusWidget();
        if (focus != nullptr && current_->isAncestorOf(focus)) {
            scroller_->EnsureVisible(focus);
        }
    }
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

void MainDialog::BringToFront(const std::string& activationToken) {
    if (MinimizedToTray()) {
        Restore(activationToken);
        return;
    }
    if (abilities_.RaiseShown() == WindowAbilities::Raise::kMapAnew && isVisible()) {
        // The compositor may hold the window minimized without a word, and nothing but the
        // compositor can undo that: a window mapped anew is on the screen again.
        hide();
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    ActivateWindow(*this, activationToken);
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

void MainDialog::StopServer() {
    PageBase* serverPage = Page(kServerPage);
    auto* stop = serverPage != nullptr
                     ? qobject_cast<QAbstractButton*>(serverPage->Item(server_page::kIdStop))
                     : nullptr;
    if (stop != nullptr && stop->isEnabled()) {
        stop->click();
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
    // A server under a service is the service's: the window only leaves it.
    if (RunsHere(&Shown()) && Shown().IsRunning()) {
        Shown().QuitServer();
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
    // With the icon in the notification area the close box only puts the window there; Exit,
    // Ctrl+Q and the icon's Quit still end the program.
    if (!closing_ && !signalled_ && isVisible() && tray_->CloseHides()) {
        HideToTray();
        tray_->HiddenByClose();
        return;
    }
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
    // The window manager may map a window that left the tray as it was when it went there,
    // minimized, before it is active again: that is no minimize of the operator's, and the
    // window is to come back. Once only.
    if (nowMinimized && restoring_) {
        restoring_ = false;
        if (windowHandle() == nullptr || !windowHandle()->isActive()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            return;
        }
    }
    if (nowMinimized && !MinimizedToTray() && tray_->Minimized()) {
        trayFramePos_ = pos();
        // Hidden once the state change is through, so the window leaves the task bar; the
        // icon in the notification area is the way back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (MinimizedToTray()) {
                    hide();
                }
            },
            Qt::QueuedConnection);
    } else if (!nowMinimized && MinimizedToTray() && isVisible()) {
        tray_->Restored();
    }
}

std::string MainDialog::StateLine() const {
    return DescribeSession(Shown());
}

void MainDialog::ShowServerState() {
    // A run that ended by itself is told, also to an operator whose window waits hidden in
    // the tray, before a page's box about it waits for an answer.
    tray_->ServerChanged(Shown().State());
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
    tray_->ClientsCounted(latestClients_);
}

void MainDialog::Restore(const std::string& activationToken) {
    if (!MinimizedToTray()) {
        return;
    }
    tray_->Restored();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The window manager let the window go when it hid, and would place it anew by its client
    // area, off by its frame: the frame goes back where it was.
    move(trayFramePos_);
    restoring_ = true;
    show();
    raise();
    ActivateWindow(*this, activationToken);
}

void MainDialog::HideToTray() {
    trayFramePos_ = pos();
    hide();
}

}  // namespace tolvar
