// The statistics page against the real stand-in server: Refresh and the fields it fills, the
// uptime while the server runs and while it does not, and the timer's once-a-minute request,
// which is made only while the page can be seen; the samples that the answers leave, the plot
// of them and the statistics file.
#include "shell/StatsPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "MonitoringFixture.h"
#include "fixtures/Files.h"
#include "platform/TimePlot.h"
#include "shell/resources/AnswerNotes.h"
#include "shell/resources/StatsPageIds.h"

namespace tolvar {
namespace {

using namespace stats_page;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class StatsPageTest : public test::MonitoringFixture {
  protected:
    // The number of "g" commands the stand-in has received so far.
    int StatsRequests() const {
        const std::string received = Received();
        int count = 0;
        for (std::size_t at = received.find("g\n"); at != std::string::npos;
             at = received.find("g\n", at + 2)) {
            ++count;
        }
        return count;
    }
    // Waits for the answer to the request the page has just made.
    static bool Answered(const StatsPage& page) {
        return QTest::qWaitFor([&] { return page.IsItemEnabled(kIdRefresh); }, 15000);
    }
};

TEST_F(StatsPageTest, RefreshAsksForTheStatisticsAndShowsEveryCounter) {
    Launch();
    auto page = MakePage<StatsPage>();
    page->ItemAs<QAbstractButton>(kIdRefresh)->click();
    EXPECT_FALSE(page->IsItemEnabled(kIdRefresh));
    ASSERT_TRUE(Answered(*page));
    EXPECT_TRUE(WaitReceived("g\n"));
    const std::pair<int, const char*> fields[] = {
        {kIdConnectedClients, "25"}, {kIdZlibClients, "12"},      {kIdEmuleClients, "16"},
        {kIdTolvarClients, "3"},     {kIdServers, "12"},          {kIdWorkingServers, "9"},
        {kIdFilesShared, "7959"},    {kIdUptime, "0d, 00h, 00m"},
    };
    for (const auto& [id, text] : fields) {
        EXPECT_EQ(page->ItemText(id), text) << id;
    }
}

TEST_F(StatsPageTest, WithoutAServerRefreshEmptiesClientsAndFilesOnlyAndTheUptimeSaysSo) {
    for (bool withLibrary : {true, false}) {
        SCOPED_TRACE(withLibrary);
        test::ScopedLocalizer localizer(withLibrary);
        auto page = MakePage<StatsPage>();
        EXPECT_EQ(page->ItemText(kIdUptime), withLibrary ? "not running" : "");
        EXPECT_FALSE(page->IsTimerSet(kTimerStats));

        page->OnServerOutput({"120 x1 30 x3 85 x5 5 zlib\n450 keyw\n12 x1 x2 40 wservers\n"});
        page->ItemAs<QAbstractButton>(kIdRefresh)->click();
        EXPECT_EQ(page->ItemText(kIdConnectedClients), "");
        EXPECT_EQ(page->ItemText(kIdFilesShared), "");
        EXPECT_EQ(page->ItemText(kIdZlibClients), "30");
        EXPECT_EQ(page->ItemText(kIdServers), "40");
        EXPECT_TRUE(page->IsItemEnabled(kIdRefresh));
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(StatsPageTest, ShowingStartsTheTimerOnlyWhileAServerRunsAndHidingStopsIt) {
    Launch();
    auto page = MakePage<StatsPage>();
    EXPECT_TRUE(page->IsTimerSet(kTimerStats));
    EXPECT_EQ(page->ItemText(kIdUptime), "0d, 00h, 00m");
    page->HidePage();
    EXPECT_FALSE(page->IsTimerSet(kTimerStats));
    // Only the first show asks eserver by itself; after that only Refresh does.
    page->ShowPage();
    EXPECT_TRUE(page->IsTimerSet(kTimerStats));
    test::RunEventsFor(std::chrono::milliseconds(700));
    EXPECT_EQ(Received(), "");
}

TEST_F(StatsPageTest, TheSixthTickAsksWhileThePageCanBeSeenAndHiddenTicksOnlyCount) {
    // The main window, which holds the page as the real one does. Shown before the server
    // runs, the page asks nothing by itself.
    QWidget window;
    window.resize(400, 400);
    auto page = std::make_unique<StatsPage>(Context(), &window);
    page->Create();
    page->ShowPage();
    window.show();
    Launch();

    for (int tick = 1; tick <= 5; ++tick) {
        page->OnStatsTimer();
    }
    EXPECT_TRUE(page->IsItemEnabled(kIdRefresh));  // nothing asked yet
    page->OnStatsTimer();
    EXPECT_FALSE(page->IsItemEnabled(kIdRefresh));
    ASSERT_TRUE(Answered(*page));
    EXPECT_TRUE(WaitReceived("g\n"));
    EXPECT_EQ(page->Ticks(), 0);

    // Hidden in the notification area: the uptime keeps counting, nothing is asked.
    window.hide();
    page->SetItemText(kIdUptime, "stale");
    for (int tick = 1; tick <= 8; ++tick) {
        page->OnStatsTimer();
    }
    EXPECT_EQ(page->ItemText(kIdUptime), "0d, 00h, 00m");
    EXPECT_TRUE(page->IsItemEnabled(kIdRefresh));
    EXPECT_EQ(page->Ticks(), 8);
    // Minimized, the window still counts as seen: the first tick asks at once.
    window.showMinimized();
    page->OnStatsTimer();
    ASSERT_TRUE(Answered(*page));
    EXPECT_TRUE(WaitReceived("g\ng\n"));
    EXPECT_EQ(page->Ticks(), 0);
}

TEST_F(StatsPageTest, TheRunningTimerRefreshesByItself) {
    Launch();
    auto page = MakePage<StatsPage>();
    ASSERT_TRUE(page->IsTimerSet(kTimerStats));
    // The same timer with a short period, so six ticks pass in a moment.
    page->SetTimer(kTimerStats, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatsRequests() >= 1; }, 15000));
    // Back to the usual period: a request every few ticks would keep starting the answer over,
    // and none would come to its end before the wait for it runs out.
    page->SetTimer(kTimerStats, kStatsPeriodMs);
    ASSERT_TRUE(Answered(*page));
    EXPECT_EQ(page->ItemText(kIdConnectedClients), "25");
    page->HidePage();
    EXPECT_FALSE(page->IsTimerSet(kTimerStats));
}

TEST_F(StatsPageTest, EveryAnswerAddsASampleInOrderThatThePlotShows) {
    auto page = MakePage<StatsPage>();
    page->OnServerOutput({"120 x1 30 x3 85 x5 5 zlib\n450 keyw\n12 x1 x2 40 wservers\n"});
    // Output without any statistics line is no reading.
    page->OnServerOutput({"log: something else\n"});
    // Refresh empties clients and files; an answer that only names the servers leaves gaps.
    page->ItemAs<QAbstractButton>(kIdRefresh)->click();
    page->OnServerOutput({"3 x1 x2 41 wservers\n"});

    const auto& samples = page->Samples().Samples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].clients, 120);
    EXPECT_EQ(samples[0].servers, 40);
    EXPECT_EQ(samples[0].files, 450);
    EXPECT_EQ(samples[1].clients, std::nullopt);
    EXPECT_EQ(samples[1].servers, 41);
    EXPECT_EQ(samples[1].files, std::nullopt);
    EXPECT_LE(samples[0].time, samples[1].time);

    TimePlot* plot = page->Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PointCount(), 2);
    EXPECT_THAT(plot->Points()[0].values, ElementsAre(120.0, 40.0, 450.0));
    EXPECT_THAT(plot->Points()[1].values, ElementsAre(std::nullopt, 41.0, std::nullopt));
}

TEST_F(StatsPageTest, APointComesWithTheAnswerNotWithTheRequest) {
    auto page = MakePage<StatsPage>();
    Launch("delay_ms=1500\n");
    page->ItemAs<QAbstractButton>(kIdRefresh)->click();
    ASSERT_TRUE(WaitReceived("g\n"));
    test::RunEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(page->Samples().Empty());
    EXPECT_EQ(page->Plot()->PointCount(), 0);
    ASSERT_TRUE(Answered(*page));
    ASSERT_EQ(page->Samples().Size(), 1u);
    EXPECT_EQ(page->Samples().Samples()[0].clients, 25);
    EXPECT_EQ(page->Plot()->PointCount(), 1);

    // Nor do the uptime ticks or a refresh without a server add any.
    page->UpdateUptime();
    session_.QuitServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.IsRunning(); }, 15000));
    page->ItemAs<QAbstractButton>(kIdRefresh)->click();
    test::RunEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(page->Samples().Size(), 1u);
}

TEST_F(StatsPageTest, TheStatisticsFileGetsALinePerAnswerOnlyWhenAsked) {
    for (const char* asked : {"true", "false", ""}) {
        SCOPED_TRACE(asked);
        std::remove(kStatsCsvFile);
        auto page = MakePage<StatsPage>();
        Launch(std::string(*asked ? "[Control]\nstatsCsv=" : "") + asked + "\n");
        for (int refresh = 0; refresh < 2; ++refresh) {
            page->ItemAs<QAbstractButton>(kIdRefresh)->click();
            ASSERT_TRUE(Answered(*page));
        }
        session_.QuitServer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.IsRunning(); }, 15000));
        if (std::string(asked) != "true") {
            EXPECT_FALSE(test::FileExists(kStatsCsvFile));
            continue;
        }
        const std::string text = test::ReadFile(kStatsCsvFile);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1) {
            lines.push_back(text.substr(at, end - at));
        }
        ASSERT_EQ(lines.size(), 3u) << text;
        EXPECT_EQ(lines[0], "time,connected clients,servers,files shared");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_THAT(lines[i], StartsWith("20"));
            EXPECT_THAT(lines[i], EndsWith("Z,25,12,7959"));
        }
    }
}

TEST_F(StatsPageTest, AnAnswerThatMayBeIncompleteIsMarkedWithTheReason) {
    struct Case {
        const char* options;
        const char* note;  // null: no note
    };
    const Case cases[] = {
        // Half of the answer, then the server is gone.
        {"crash=g\n", answer_notes::kStatsServerEnded},
        // 7 bytes every 100 ms: still coming when the wait runs out.
        {"piece=7\npiece_pause_ms=100\n", answer_notes::kStatsUnfinished},
        {"", nullptr},
    };
    session_.SetAnswerWaitLimit(std::chrono::milliseconds(1500));
    auto page = MakePage<StatsPage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Launch(c.options);
        page->ItemAs<QAbstractButton>(kIdRefresh)->click();
        EXPECT_FALSE(page->IsItemShown(kIdAnswerCut)) << "no note while the answer is awaited";
        ASSERT_TRUE(Answered(*page));
        EXPECT_EQ(page->IsItemShown(kIdAnswerCut), c.note != nullptr);
        if (c.note != nullptr) {
            EXPECT_EQ(page->ItemText(kIdAnswerCut), c.note);
        }
    }
}

}  // namespace
}  // namespace tolvar
