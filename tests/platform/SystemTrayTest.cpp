// The tray icon object: its tip and menu, and what restores the window. The offscreen
// platform has no notification area, which is also how the object must behave on a desktop
// without one.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include "platform/ProgramIcons.h"
#include "platform/SystemTray.h"

namespace tolvar {
namespace {

TEST(SystemTray, HasTheTipAndTheMenuRestoreThenQuit) {
    SystemTray tray(ProgramIcon(), "Tolvar Control");
    EXPECT_EQ(tray.Tip(), "Tolvar Control");
    ASSERT_NE(tray.Menu(), nullptr);
    const QList<QAction*> actions = tray.Menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Restore"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Quit"));
    EXPECT_EQ(tray.Menu()->defaultAction(), actions[0]);
    QSignalSpy quits(&tray, &SystemTray::QuitRequested);
    QSignalSpy restores(&tray, &SystemTray::RestoreRequested);
    actions[1]->trigger();
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(restores.count(), 0);
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contextMenu(), tray.Menu());
    EXPECT_FALSE(icon->icon().isNull());
}

TEST(SystemTray, RestoreComesFromTheMenuAClickOrADoubleClick) {
    SystemTray tray(ProgramIcon(), "Tolvar Control");
    QSignalSpy restores(&tray, &SystemTray::RestoreRequested);
    tray.Menu()->actions().at(0)->trigger();
    EXPECT_EQ(restores.count(), 1);

    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        int restores;
    };
    // The context click only opens the menu, which the icon does by itself.
    for (const Case& c :
         {Case{QSystemTrayIcon::Trigger, 1}, Case{QSystemTrayIcon::DoubleClick, 1},
          Case{QSystemTrayIcon::Context, 0}, Case{QSystemTrayIcon::MiddleClick, 0}}) {
        SCOPED_TRACE(c.reason);
        restores.clear();
        Q_EMIT icon->activated(c.reason);
        EXPECT_EQ(restores.count(), c.restores);
    }
}

TEST(SystemTray, WithoutANotificationAreaShowsNothingAndStaysUsable) {
    ASSERT_FALSE(SystemTray::Available()) << "the offscreen platform has no notification area";
    QPointer<QSystemTrayIcon> icon;
    QPointer<QMenu> menu;
    {
        SystemTray tray(ProgramIcon(), "Tolvar Control");
        icon = tray.findChild<QSystemTrayIcon*>();
        menu = tray.Menu();
        EXPECT_FALSE(tray.Visible());
        tray.Readd();  // as after a restart of the shell
        EXPECT_FALSE(tray.Visible());
        EXPECT_EQ(tray.Tip(), "Tolvar Control");
        QSignalSpy restores(&tray, &SystemTray::RestoreRequested);
        tray.Menu()->actions().at(0)->trigger();
        EXPECT_EQ(restores.count(), 1);
    }
    EXPECT_TRUE(icon.isNull()) << "the icon leaves with the object";
    EXPECT_TRUE(menu.isNull());
}

}  // namespace
}  // namespace tolvar
