#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "config/SettingsStore.h"
#include "console/ServerSession.h"
#include "control/WindowAbilities.h"
#include "platform/AnchorSet.h"
#include "platform/DialogBase.h"
#include "shell/PageContext.h"
#include "shell/QtSessionUi.h"

namespace tolvar {

class NavigationBar;
class PageBase;
class PageScroller;
class SystemTray;
class WindowTray;

// The program's one top-level window: the navigation bar on the left, one of the pages on
// the right. It owns the server session, stops eserver before it closes, and minimizes into the
// notification area where the desktop has one.
class MainDialog : public DialogBase {
    Q_OBJECT

  public:
    // The entries of the page table.
    static constexpr int kPageCount = 7;
    // The navigation index of the console page.
    static const int kConsolePage;
    static constexpr int kNavigationWidth = 120;  // pixels
    static constexpr char kFolderName[] = "Einstellungen";
    // How long the close that a terminating signal asks for waits for eserver to end after
    // "quit": nobody is there to press Escape in the stopping dialog, and a logout waits only
    // so long before it kills what is left. Then the window closes, which ends eserver.
    static constexpr int kSignalStopLimitMs = 10000;

    // Makes the page with that navigation index as a child of `parent`; never null.
    using PageFactory =
        std::function<PageBase*(int index, const PageContext& context, QWidget* parent)>;
    // The program's pages: Server, Advanced, Clients, Known servers, Statistics, About, and the
    // console of eserver.
    static PageBase* MakeProgramPage(int index, const PageContext& context, QWidget* parent);
    // The template and the navigation picture of the page with that index (the last page's for
    // any other index).
    static const DialogTemplate& PageTemplate(int index);
    static int PageImage(int index);

    // When the pages are made. At the start, each page loads its values right after its
    // creation and the first ShowPage hides them all, which writes those values back. When
    // first shown, a page is made as it is first shown or asked for (Page), and the start
    // writes nothing; only a first run without "tolvar.ini" has the pages that keep their
    // values there made at once, so that the first ShowPage writes the file as before.
    enum class PageBuilding { kAtStart, kWhenFirstShown };

    // `serverExe` holds the program-wide path of the server executable and `settings` the
    // program's store of "tolvar.ini"; both must outlive the window. The program's pages are
    // made when first shown.
    MainDialog(ServerExePath& serverExe, SettingsStore& settings, QWidget* parent = nullptr);
    // The pages of `makePage`, made at the start unless `building` says otherwise.
    MainDialog(ServerExePath& serverExe, SettingsStore& settings, PageFactory makePage,
               PageBuilding building = PageBuilding::kAtStart, QWidget* parent = nullptr);
    // The same with a store of its own, on the current folder's file.
    explicit MainDialog(ServerExePath& serverExe, QWidget* parent = nullptr);
    MainDialog(ServerExePath& serverExe, PageFactory makePage,
               PageBuilding building = PageBuilding::kAtStart, QWidget* parent = nullptr);
    ~MainDialog() override;

    // Hides every page, then shows the page with that index; any other index leaves all hidden.
    void ShowPage(int index);
    // Every made page's hide operation, in page order, also for pages that were not shown.
    void HideAllPages();
    // The closing sequence, as the close box and Exit run it: the current page writes its values
    // back, a running eserver is stopped, and the window ends with the cancel result.
    void RequestClose();
    // Shows the window, out of the tray or the task bar, and raises and activates it: a second
    // start of the program asks for this, with the activation token it was started with (empty:
    // none).
    void BringToFront(const std::string& activationToken = {});
    // Starts eserver as the Server page's Start button does, when that button can be pressed.
    void StartServer();
    // A terminating signal (a logout, a kill): the closing sequence as the close box runs it,
    // once any box or dialog over the window has been answered as Escape answers it; eserver's
    // end is waited for kSignalStopLimitMs at most. Later signals change nothing.
    void CloseOnSignal();
    // The keys of the window, as the navigation bar's tooltip lists them.
    static std::string KeyHelp();

    // The session of the server on this machine, also while the window shows another.
    ServerSession& Session() { return session_; }
    // Before Create: the window shows `session` instead of the local one, a session through a
    // service (made with Ui()); closing the window then leaves that server running.
    void ShowSession(std::unique_ptr<tolvar::Session> session);
    // The session the pages show.
    tolvar::Session& Shown() {
        return remote_ ? *remote_ : static_cast<tolvar::Session&>(session_);
    }
    const tolvar::Session& Shown() const {
        return remote_ ? *remote_ : static_cast<const tolvar::Session&>(session_);
    }
    SettingsStore& Settings() { return settings_; }
    QtSessionUi& Ui() { return ui_; }
    NavigationBar* Bar() const { return bar_; }
    // The scroll bars of the page area, shown while the window is smaller than its pages need.
    PageScroller* Scroller() const { return scroller_; }
    // The page with that index, made (loaded and hidden) when it has not been made yet; null
    // for an index outside the table.
    PageBase* Page(int index);
    // The page when it has been made, else null.
    PageBase* MadePage(int index) const;
    PageBase* CurrentPage() const { return current_; }
    // The notification-area icon; it exists while the window waits in it, and while eserver
    // runs when the options ask for that.
    SystemTray* Tray() const;
    // The window waits hidden in the notification area (minimized or closed into it).
    bool MinimizedToTray() const;
    WindowTray& TrayPresence() const { return *tray_; }
    // Whether minimizing goes into the notification area; by default whether one exists.
    void SetTrayAvailable(std::function<bool()> available);

  protected:
    void OnInitDialog() override;
    void OnOk() override;
    void OnCancel() override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    MainDialog(ServerExePath& serverExe, std::unique_ptr<SettingsStore> ownSettings,
               SettingsStore* settings, PageFactory makePage, PageBuilding building,
               QWidget* parent);
    void CreateNavigationBar();
    void CreatePages();
    PageContext MakeContext();
    // Makes the page at `index`, placed and sized in the page area; `load` runs its load once,
    // leaving it hidden and disabled until it is shown.
    PageBase* MakePage(int index, bool load);
    // The size of a page not made yet: its template's at the window's font.
    QSize TemplateSize(int index) const;
    QSize LeastSize() const;
    // The room for the window on a screen with that available area: the area less the frame,
    // as the window system reports it or, before the first show, as frames usually are.
    QSize RoomOn(const QRect& available) const;
    // The least size, as far as the screen with that available area holds it, becomes the
    // window's minimum; the page area scrolls for the rest.
    void BoundMinimum(const QRect& available);
    // A window whose frame reaches beyond its screen once the frame is known comes onto it.
    void FitFrameToScreen();
    // Each page at the corner of the page area, moved by the scroll bars.
    void PlacePages();
    void CreateShortcuts();
    // The navigation index of the current page, or -1.
    int CurrentIndex() const;
    void ShowNeighbourPage(int step);
    void RefreshCurrentPage();
    void FitPages();
    // A page that came out larger than its template makes the least window larger.
    void TakePageSize(int index);
    void AnchorPage(int index);
    void FollowSize();
    // Puts the keyboard focus on the first control of the page shown that takes it by Tab.
    void FocusFirstField();
    void RestorePlacement();
    void SavePlacement() const;
    // The title and the tray tip say whether eserver runs, since when, or how it ended.
    void ShowServerState();
    void ShowTitle();
    std::string StateLine() const;
    void Restore(const std::string& activationToken = {});
    void HideToTray();
    void StopServer();
    void ContinueSignalClose();

    ServerExePath& serverExe_;
    std::unique_ptr<SettingsStore> ownSettings_;
    SettingsStore& settings_;
    // Declared before the session, which calls it until its own destruction has ended.
    QtSessionUi ui_;
    ServerSession session_;
    // The session through a service, when the window shows one; declared after the interface
    // it calls, so it goes first.
    std::unique_ptr<tolvar::Session> remote_;
    PageFactory makePage_;
    PageBuilding building_;

    NavigationBar* bar_ = nullptr;
    PageScroller* scroller_ = nullptr;
    std::array<PageBase*, kPageCount> pages_{};
    PageBase* current_ = nullptr;
    bool closing_ = false;
    bool closed_ = false;  // the closing sequence has ended the run
    // The close a signal asked for: its clock, and a look every few milliseconds at what still
    // stands in its way, also while the stopping dialog runs.
    bool signalled_ = false;
    bool signalCloseQueued_ = false;
    QElapsedTimer sinceSignal_;
    QTimer signalTicker_;
    // Clients in the latest "vc" answer; -1 before the first.
    int latestClients_ = -1;
    std::unique_ptr<WindowTray> tray_;
    // Where the window's frame was when it went into the tray.
    QPoint trayFramePos_;
    // Out of the tray, until the next minimized state.
    bool restoring_ = false;
    // What the window system tells the window and lets it do.
    WindowAbilities abilities_;
    // The least window size, the one every page fits at their own sizes; empty until the pages
    // are placed. Each page grows by what the window has beyond it. The window's minimum is
    // smaller where the screen does not hold it.
    QSize minimum_;
    // Where the pages go, the window's own size before them and the margins its template
    // leaves around the page area.
    QRect pageArea_;
    QSize ownSize_;
    QSize margins_;
    std::array<QSize, kPageCount> pageSizes_{};
    std::array<AnchorSet, kPageCount> pageAnchors_{};
    // Only a window that was on the screen has a place the operator chose.
    bool everShown_ = false;
};

}  // namespace tolvar
