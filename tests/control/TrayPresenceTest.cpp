// The rules of the notification-area icon, without a display: when it is there and what it
// shows, what a close does, and which way an end of eserver is told.
#include "control/TrayPresence.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

using Phase = ServerState::Phase;
using Mark = TrayPresence::Mark;
using Route = TrayPresence::Route;

ServerState StateOf(Phase phase, unsigned run = 1) {
    ServerState state;
    state.phase = phase;
    state.run = run;
    if (phase == Phase::kEnded) {
        state.end.kind = ChildEnd::Kind::kExited;
        state.end.value = 3;
    }
    return state;
}

TrayPresence With(bool trayExists, bool whileRunning, Phase phase, bool hidden = false) {
    TrayPresence tray;
    tray.SetOptions({.trayExists = trayExists, .whileRunning = whileRunning, .closeToTray = true});
    tray.ServerChanged(StateOf(phase), true, true);
    if (hidden) {
        tray.Minimized();
    }
    return tray;
}

TEST(TrayPresence, TheIconIsThereWhileTheServerRunsOrTheWindowWaitsInIt) {
    struct Case {
        const char* name;
        bool trayExists;
        bool whileRunning;
        Phase phase;
        bool hidden;
        bool shown;
        Mark mark;
    };
    const Case cases[] = {
        {"not started", true, true, Phase::kNotStarted, false, false, Mark::kStopped},
        {"running", true, true, Phase::kRunning, false, true, Mark::kRunning},
        {"ended by itself", true, true, Phase::kEnded, false, true, Mark::kEnded},
        {"stopped", true, true, Phase::kStopped, false, false, Mark::kStopped},
        {"option off, running", true, false, Phase::kRunning, false, false, Mark::kRunning},
        {"option off, minimized", true, false, Phase::kStopped, true, true, Mark::kStopped},
        {"stopped, minimized", true, true, Phase::kStopped, true, true, Mark::kStopped},
        {"no tray, running", false, true, Phase::kRunning, false, false, Mark::kRunning},
        {"no tray, minimized", false, true, Phase::kRunning, true, false, Mark::kRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrayPresence tray = With(c.trayExists, c.whileRunning, c.phase, c.hidden);
        EXPECT_EQ(tray.IconShown(), c.shown);
        EXPECT_EQ(tray.IconMark(), c.mark);
        // Without a tray a minimized window keeps its task-bar button.
        EXPECT_EQ(tray.Hidden(), c.hidden && c.trayExists);
    }
}

TEST(TrayPresence, TheMenuOffersWhatCanBeDoneNowAndTheTipSaysTheState) {
    TrayPresence tray = With(true, true, Phase::kRunning);
    EXPECT_FALSE(tray.StartEnabled());
    EXPECT_TRUE(tray.StopEnabled());
    EXPECT_STREQ(tray.ShowHideCaption(), TrayPresence::kHideCaption);
    EXPECT_EQ(tray.Tip("running since 14:05", 3), "Tolvar Control: running since 14:05, 3 clients");
    EXPECT_EQ(tray.Tip("running since 14:05", -1), "Tolvar Control: running since 14:05");

    tray.Hid();
    EXPECT_STREQ(tray.ShowHideCaption(), TrayPresence::kRestoreCaption);
    tray.ServerChanged(StateOf(Phase::kEnded), false, false);
    EXPECT_TRUE(tray.StartEnabled());
    EXPECT_FALSE(tray.StopEnabled());
    // An old count says nothing about a server that has gone.
    EXPECT_EQ(tray.Tip("ended (exit code 3)", 3), "Tolvar Control: ended (exit code 3)");
    tray.Restored();
    EXPECT_FALSE(tray.Hidden());
    EXPECT_STREQ(tray.ShowHideCaption(), TrayPresence::kHideCaption);
}

TEST(TrayPresence, ACloseHidesIntoTheIconOnlyWhenItIsThereAndSaysSoOnce) {
    struct Case {
        const char* name;
        bool whileRunning;
        bool closeToTray;
        Phase phase;
        bool hides;
    };
    const Case cases[] = {
        {"running", true, true, Phase::kRunning, true},
        {"ended by itself", true, true, Phase::kEnded, true},
        {"stopped: no icon", true, true, Phase::kStopped, false},
        {"close option off", true, false, Phase::kRunning, false},
        {"icon option off", false, true, Phase::kRunning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayPresence tray;
        tray.SetOptions(
            {.trayExists = true, .whileRunning = c.whileRunning, .closeToTray = c.closeToTray});
        tray.ServerChanged(StateOf(c.phase), true, true);
        EXPECT_EQ(tray.CloseHides(), c.hides);
    }

    TrayPresence tray = With(true, true, Phase::kRunning);
    ASSERT_TRUE(tray.CloseHides());
    const TrayPresence::Notice first = tray.HiddenByClose(true);
    EXPECT_EQ(first.route, Route::kDesktop);
    EXPECT_EQ(first.text, TrayPresence::kClosedToTrayText);
    EXPECT_TRUE(tray.Hidden());
    // A hidden window has nothing left to hide.
    EXPECT_FALSE(tray.CloseHides());
    tray.Restored();
    ASSERT_TRUE(tray.CloseHides());
    EXPECT_EQ(tray.HiddenByClose(true).route, Route::kNone) << "said once";
    EXPECT_TRUE(tray.Hidden());
}

TEST(TrayPresence, AnEndIsToldOncePerRunThroughTheServiceOrTheBalloonOfTheIcon) {
    struct Case {
        const char* name;
        bool trayExists;
        bool whileRunning;
        bool hidden;
        bool windowInView;
        bool serviceRuns;
        Route route;
    };
    const Case cases[] = {
        {"in the tray, service", true, true, true, false, true, Route::kDesktop},
        {"in the tray, no service", true, true, true, false, false, Route::kBalloon},
        {"icon beside the open window", true, true, false, true, true, Route::kDesktop},
        {"icon beside the open window, no service", true, true, false, true, false,
         Route::kBalloon},
        {"open window without an icon", true, false, false, true, true, Route::kNone},
        {"minimized without a tray, service", false, true, false, false, true, Route::kDesktop},
        {"minimized without a tray or service", false, true, false, false, false, Route::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayPresence tray = With(c.trayExists, c.whileRunning, Phase::kRunning, c.hidden);
        const TrayPresence::Notice notice =
            tray.ServerChanged(StateOf(Phase::kEnded, 4), c.windowInView, c.serviceRuns);
        EXPECT_EQ(notice.route, c.route);
        EXPECT_EQ(notice.text, "eserver ended (exit code 3)");
        EXPECT_EQ(tray.RestartGivenUp("given up", c.windowInView, c.serviceRuns).route, c.route);
        // The same end again (another state change of the same run) is not told twice.
        EXPECT_TRUE(tray.ServerChanged(StateOf(Phase::kEnded, 4), false, true).text.empty());
    }

    TrayPresence tray = With(true, true, Phase::kRunning, true);
    EXPECT_TRUE(tray.ServerChanged(StateOf(Phase::kStopped, 1), false, true).text.empty())
        << "a stop the operator asked for is no news";
    EXPECT_FALSE(tray.ServerChanged(StateOf(Phase::kEnded, 2), false, true).text.empty());
    EXPECT_FALSE(tray.ServerChanged(StateOf(Phase::kEnded, 3), false, true).text.empty())
        << "the next run's end is told again";
}

}  // namespace
}  // namespace tolvar
