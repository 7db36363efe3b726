#pragma once

#include <QIcon>
#include <QObject>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tolvar {

// The notification-area icon with its menu: "&Restore", then "Quit".
// Without a notification area the object still exists with its menu and tip, and shows nothing;
// the window then minimizes normally.
class SystemTray : public QObject {
    Q_OBJECT

  public:
    static bool Available();  // QSystemTrayIcon::isSystemTrayAvailable()
    SystemTray(const QIcon& icon, const std::string& tip, QObject* parent = nullptr);  // shows it
    ~SystemTray() override;  // removes it from the notification area
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    void Readd();  // remove from the shell and add again (shell restarted)
    std::string Tip() const;
    void SetTip(const std::string& tip);
    // A short message from the icon, as the desktop shows them.
    void ShowMessage(const std::string& title, const std::string& text);
    // The text of the last message shown; empty before the first.
    std::string LastMessage() const { return lastMessage_; }
    QMenu* Menu() const;  // the icon's menu: "&Restore" and "Quit"
    QAction* RestoreAction() const { return restore_; }
    QAction* QuitAction() const { return quit_; }
    bool Visible() const;

  Q_SIGNALS:
    void RestoreRequested();  // "&Restore" chosen, or the icon clicked or double-clicked
    void QuitRequested();     // "Quit" chosen

  private:
    std::unique_ptr<QMenu> menu_;  // QMenu is a widget: it has no QObject parent here
    QAction* restore_ = nullptr;
    QAction* quit_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
    std::string lastMessage_;
};

}  // namespace tolvar
