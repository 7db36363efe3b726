#pragma once

#include <QIcon>
#include <QObject>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tolvar {

// The notification-area icon with its menu: show or hide the window, Start, Stop, Console, then
// Quit. Without a notification area the object still exists with its menu and tip, and shows
// nothing; the window then minimizes normally.
class SystemTray : public QObject {
    Q_OBJECT

  public:
    // The menu's texts, as the language library gives them.
    struct MenuTexts {
        std::string showHide = "&Restore";
        std::string start = "S&tart";
        std::string stop = "Sto&p";
        std::string console = "&Console";
        std::string quit = "&Quit";
    };

    static bool Available();  // QSystemTrayIcon::isSystemTrayAvailable()
    SystemTray(const QIcon& icon, const std::string& tip, QObject* parent = nullptr);  // shows it
    ~SystemTray() override;  // removes it from the notification area
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    void Readd();  // remove from the shell and add again (shell restarted)
    std::string Tip() const;
    void SetTip(const std::string& tip);
    void SetIcon(const QIcon& icon);
    void SetMenu(const MenuTexts& texts, bool startEnabled, bool stopEnabled);
    // A short message from the icon, as Qt draws them beside it.
    void ShowMessage(const std::string& title, const std::string& text, bool warning = true);
    // The text of the last message shown; empty before the first.
    std::string LastMessage() const { return lastMessage_; }
    QMenu* Menu() const;
    QAction* RestoreAction() const { return showHide_; }  // the show or hide item, the default
    QAction* StartAction() const { return start_; }
    QAction* StopAction() const { return stop_; }
    QAction* ConsoleAction() const { return console_; }
    QAction* QuitAction() const { return quit_; }
    bool Visible() const;

  Q_SIGNALS:
    void RestoreRequested();   // the icon clicked or double-clicked
    void ShowHideRequested();  // the menu's first item
    void StartRequested();
    void StopRequested();
    void ConsoleRequested();
    void QuitRequested();

  private:
    std::unique_ptr<QMenu> menu_;  // QMenu is a widget: it has no QObject parent here
    QAction* showHide_ = nullptr;
    QAction* start_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* console_ = nullptr;
    QAction* quit_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
    std::string lastMessage_;
};

}  // namespace tolvar
