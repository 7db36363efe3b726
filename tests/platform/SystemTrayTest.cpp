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

TEST(SystemTray, EachMenuItemAsksForItsStepAndFollowsTheTextsAndStates) {
    SystemTray tray(ProgramIcon(), "Tolvar Control");
    EXPECT_EQ(tray.Tip(), "Tolvar Control");
    ASSERT_NE(tray.Menu(), nullptr);
    EXPECT_EQ(tray.Menu()->defaultAction(), tray.RestoreAction());
    struct Item {
        QAction* action;
        void (SystemTray::*signal)();
        const char* text;
    };
    const Item items[] = {
        {tray.RestoreAction(), &SystemTray::ShowHideRequested, "&Restore"},
        {tray.StartAction(), &SystemTray::StartRequested, "S&tart"},
        {tray.StopAction(), &SystemTray::StopRequested, "Sto&p"},
        {tray.ConsoleAction(), &SystemTray::ConsoleRequested, "&Console"},
        {tray.QuitAction(), &SystemTray::QuitRequested, "&Quit"},
    };
    QList<QAction*> inMenu;
    for (QAction* action : tray.Menu()->actions()) {
        if (!action->isSeparator()) {
            inMenu.push_back(action);
        }
    }
    ASSERT_EQ(inMenu.size(), 5);
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].text);
        EXPECT_EQ(inMenu[static_cast<int>(i)], items[i].action) << "menu order";
        EXPECT_EQ(items[i].action->text(), QString::fromUtf8(items[i].text));
        QSignalSpy asked(&tray, items[i].signal);
        items[i].action->trigger();
        EXPECT_EQ(asked.count(), 1);
    }

    SystemTray::MenuTexts texts;
    texts.showHide = "&Ausblenden";
    tray.SetMenu(texts, false, true);
    EXPECT_EQ(tray.RestoreAction()->text(), QStringLiteral("&Ausblenden"));
    EXPECT_FALSE(tray.StartAction()->isEnabled());
    EXPECT_TRUE(tray.StopAction()->isEnabled());
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contextMenu(), tray.Menu());
    EXPECT_FALSE(icon->icon().isNull());
}

TEST(SystemTray, RestoreComesFromAClickOrADoubleClick) {
    SystemTray tray(ProgramIcon(), "Tolvar Control");
    QSignalSpy restores(&tray, &SystemTray::RestoreRequested);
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
        QSignalSpy quits(&tray, &SystemTray::QuitRequested);
        tray.QuitAction()->trigger();
        EXPECT_EQ(quits.count(), 1);
    }
    EXPECT_TRUE(icon.isNull()) << "the icon leaves with the object";
    EXPECT_TRUE(menu.isNull());
}

}  // namespace
}  // namespace tolvar
