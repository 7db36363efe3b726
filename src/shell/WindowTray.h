#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "config/SettingsStore.h"
#include "console/ServerState.h"
#include "control/TrayPresence.h"

namespace tolvar {

class DesktopNotifier;
class SystemTray;

// The main window's presence in the notification area: the icon with its mark, tip and menu
// while the rules of TrayPresence want it, and the messages about eserver's end through the
// desktop's notification service or the icon's balloon. The window tells it what happens and
// does what the icon's menu asks through the steps it hands over.
class WindowTray : public QObject {
    Q_OBJECT

  public:
    struct Steps {
        std::function<void()> restore;  // out of the tray (or the task bar), shown and raised
        std::function<void()> hide;     // into the tray
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void()> console;  // the window in front with its console page
        std::function<void()> quit;     // the closing sequence
        std::function<bool()> inView;   // shown and not minimized
        std::function<std::string()> stateLine;
    };

    WindowTray(SettingsStore& settings, Steps steps, QObject* parent = nullptr);
    ~WindowTray() override;

    // Whether the desktop has a notification area; by default what Qt finds.
    void SetTrayAvailable(std::function<bool()> available);

    void ServerChanged(const ServerState& state);
    void ClientsCounted(int clients);
    // The restart rule gave up; `text` says so.
    void RestartGivenUp(const std::string& text);
    // The window was minimized: true when it goes into the icon, and the window then hides.
    bool Minimized();
    // The window is back in view.
    void Restored();
    // The close box: true when the window is to hide into the icon instead of closing.
    bool CloseHides();
    // The window hid into the icon on a close; told the first time.
    void HiddenByClose();
    // The [Control] options may have changed.
    void OptionsChanged();

    bool InTray() const { return presence_.Hidden(); }
    // The icon, while it is in the notification area.
    SystemTray* Icon() const { return icon_.get(); }
    // The text of the last message told, whichever way it went; empty before the first.
    const std::string& LastNotice() const { return lastNotice_; }
    DesktopNotifier& Notifier() const { return *notifier_; }

  private:
    void ReadOptions();
    void Update();
    void Tell(const TrayPresence::Notice& notice, bool warning);
    void Balloon(const std::string& text, bool warning);

    SettingsStore& settings_;
    Steps steps_;
    std::function<bool()> trayAvailable_;
    TrayPresence presence_;
    int clients_ = -1;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<SystemTray> icon_;
    // The mark the icon shows, so it is drawn again only when it changes.
    int shownMark_ = -1;
    std::string lastNotice_;
};

}  // namespace tolvar
