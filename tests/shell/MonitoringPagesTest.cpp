// The known-servers and connected-clients pages against the real stand-in server: the commands
// their Refresh sends, the tables and totals they fill, the waiting state, the refusals while no
// server runs, and sorting by a click on a column heading; and the one question each monitoring
// page asks by itself when first shown while the server runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BothSessionsFixture.h"
#include "ListChecks.h"
#include "MonitoringFixture.h"
#include "fixtures/Files.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/KnownServersPage.h"
#include "shell/StatsPage.h"
#include "shell/resources/AnswerNotes.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/KnownServersPageIds.h"

namespace tolvar {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;
using test::ClickHeading;
using test::ColumnTexts;
using test::RowTexts;

// Refresh, the list and "Please wait..." of a page, as the operator sees them.
struct WaitState {
    bool refreshEnabled;
    bool listEnabled;
    bool pleaseWaitShown;
    bool operator==(const WaitState&) const = default;
};
constexpr WaitState kWaiting{false, false, true};
constexpr WaitState kReady{true, true, false};

// Both list pages share the ids of these three controls.
static_assert(known_servers_page::kIdRefresh == clients_page::kIdRefresh);
static_assert(known_servers_page::kIdList == clients_page::kIdList);
static_assert(known_servers_page::kIdPleaseWait == clients_page::kIdPleaseWait);
constexpr int kIdRefresh = known_servers_page::kIdRefresh;
constexpr int kIdList = known_servers_page::kIdList;
constexpr int kIdPleaseWait = known_servers_page::kIdPleaseWait;

WaitState StateOf(const DialogBase& page) {
    return {page.IsItemEnabled(kIdRefresh), page.IsItemEnabled(kIdList),
            page.IsItemShown(kIdPleaseWait)};
}

void Click(DialogBase& page, int id) {
    page.ItemAs<QAbstractButton>(id)->click();
}

// Clicks Refresh and waits for the answer to arrive and fill the page.
bool RefreshAndWait(DialogBase& page) {
    Click(page, kIdRefresh);
    return QTest::qWaitFor([&] { return page.IsItemEnabled(kIdRefresh); }, 15000);
}

class KnownServersPageTest : public test::MonitoringFixture {};
class ClientsPageTest : public test::MonitoringFixture {};
// Run with a local session and with one through the service.
class ClientsPageSessionsTest : public test::BothSessionsFixture {};
INSTANTIATE_TEST_SUITE_P(BothSessions, ClientsPageSessionsTest, test::kBothSessions,
                         test::SessionKindName);
class ListPagesTest : public test::MonitoringFixture {};

TEST_F(KnownServersPageTest, RefreshAsksForAllOrOnlyWorkingServersAndFillsTheListInAnswerOrder) {
    using namespace known_servers_page;
    Launch();
    auto page = MakePage<KnownServersPage>();
    ReportList& list = *page->Report(kIdList);
    EXPECT_EQ(StateOf(*page), kReady);

    Click(*page, kIdRefresh);
    EXPECT_EQ(StateOf(*page), kWaiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsItemEnabled(kIdRefresh); }, 15000));
    EXPECT_EQ(StateOf(*page), kReady);
    // "vs" carries its own line feed, so the server gets an empty line after it.
    EXPECT_TRUE(WaitReceived("vs\n\n"));
    EXPECT_THAT(ColumnTexts(list, 0),
                ElementsAre("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"));
    EXPECT_THAT(RowTexts(list)[0],
                ElementsAre("1", "Eastern", "192.0.2.1", "4242", "115", "12995"));
    EXPECT_EQ(page->ItemText(kIdTotalUsers), "7645");
    EXPECT_EQ(page->ItemText(kIdFiles), "666381");
    EXPECT_EQ(page->ItemText(kIdWorkingServers), "9");

    // With "working only" the servers that do not answer are left out, and the totals shown
    // stay: a filtered listing says nothing about the whole network.
    Click(*page, kIdWorkingOnly);
    page->SetItemText(kIdTotalUsers, "1");
    ASSERT_TRUE(RefreshAndWait(*page));
    EXPECT_TRUE(WaitReceived("vs\n\nvs working\n\n"));
    EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("1", "2", "3", "5", "6", "7", "9", "10", "11"));
    EXPECT_EQ(page->ItemText(kIdTotalUsers), "1");
    EXPECT_EQ(page->ItemText(kIdFiles), "666381");
}

// The answer of the worked example: a header line, three servers, the totals, a short line.
constexpr char kExampleAnswer[] =
    "x [header]\n"
    "[7] 192.0.2.7:4661 152 230 x4 x5 x6 Example Server\n"
    "[8] 192.0.2.8:4661 12 900 x4 x5 x6 abc\n"
    "[9] 192.0.2.9:4661 3 40 (x4) x5 x6 abc def\n"
    "x0 x1 250 x3 410 x5 12 working servers\n"
    "a short line\n";

TEST_F(KnownServersPageTest, RefreshWithoutAServerOnlyEmptiesTheListAndKeepsTheTotals) {
    using namespace known_servers_page;
    auto page = MakePage<KnownServersPage>();
    ReportList& list = *page->Report(kIdList);
    page->OnServerOutput({kExampleAnswer});
    EXPECT_THAT(RowTexts(list),
                ElementsAre(ElementsAre("7", "Example", "192.0.2.7", "4661", "152", "230"),
                            ElementsAre("8", "", "192.0.2.8", "4661", "12", "900"),
                            ElementsAre("9", "192.0.2.9", "192.0.2.9", "4661", "3", "40")));

    Click(*page, kIdRefresh);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(StateOf(*page), kReady);
    EXPECT_EQ(page->ItemText(kIdTotalUsers), "250");
    EXPECT_EQ(page->ItemText(kIdFiles), "410");
    EXPECT_EQ(page->ItemText(kIdWorkingServers), "12");
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(KnownServersPageTest, AHeadingClickSortsAscendingByThatColumnsRuleKeepingTies) {
    auto page = MakePage<KnownServersPage>();
    ReportList& list = *page->Report(kIdList);
    // Num, IP:Port, Users, Files, three unused words, Name, one more word.
    const std::string answer =
        "[header]\n"
        "[1] 192.0.2.10:4661 30 5 a b c Delta x\n"
        "[22] 10.0.0.1:10000 200 7 a b c alpha x\n"
        "[123] 9.0.0.1:4661 30 9 a b c Bravo x\n"
        "[9] bogus:80 4 1 a b c ALPHA x\n"
        "[4567] 192.0.2.9:4661 1000 3 a b c charlie x\n";
    struct Case {
        int column;
        Texts numbers;  // the Num column after the click
    };
    const std::vector<Case> cases = {
        // Num drops its first and last character: 1, 22 and 9 all count 0, 123 counts 2.
        {0, {"1", "22", "9", "123", "4567"}},
        {1, {"22", "9", "123", "4567", "1"}},  // alpha and ALPHA are equal and keep their order
        {2, {"123", "22", "4567", "1", "9"}},  // 9.0.0.1 < 10.0.0.1 < 192.0.2.9 < .10 < no address
        {3, {"9", "1", "123", "4567", "22"}},  // 80 < 4661 < 10000
        {4, {"9", "1", "123", "22", "4567"}},
        {5, {"9", "4567", "1", "22", "123"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        list.DeleteAllRows();
        page->OnServerOutput({answer});
        ClickHeading(list, c.column);
        EXPECT_THAT(ColumnTexts(list, 0), ElementsAreArray(c.numbers));
        // A second click sorts ascending again: the list keeps no direction.
        ClickHeading(list, c.column);
        EXPECT_THAT(ColumnTexts(list, 0), ElementsAreArray(c.numbers));
    }
    // Ties keep the order the previous sort left: by Users, then by Name puts ALPHA first.
    ClickHeading(list, 4);
    ClickHeading(list, 1);
    EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("9", "22", "123", "4567", "1"));
}

TEST_F(KnownServersPageTest, AnAnswerThatNeverComesLeavesThePageWaitingUntilItIsShownAgain) {
    auto page = MakePage<KnownServersPage>();
    Launch("delay_ms=600000\n");
    Click(*page, kIdRefresh);
    test::RunEventsFor(milliseconds(1200));
    EXPECT_EQ(StateOf(*page), kWaiting);
    page->ShowPage();
    EXPECT_EQ(StateOf(*page), kReady);
}

// A "vc" client line: every word the page does not show is a filler, and p: stands for the two
// characters the page drops.
std::string ClientLine(const std::string& num, const std::string& id, const std::string& version,
                       const std::string& share, const std::string& name,
                       const std::string& searches = "1", const std::string& flags = "f") {
    return "[" + num + "] " + id + " x2 p:" + version + " x4 x5 p:" + share +
           " x7 x8 x9 x10 x11 x12 p:" + searches + " x14 p:" + flags + " " + name + "\n";
}

TEST_P(ClientsPageSessionsTest, RefreshBuildsTheCommandFromTheControlsAsTheyStand) {
    using namespace clients_page;
    Launch();
    auto page = MakePage<ClientsPage>();
    ReportList& list = *page->Report(kIdList);
    EXPECT_EQ(page->ItemText(kIdCount), "100");
    EXPECT_EQ(page->ItemText(kIdRangeText), "80.145.0.0/16");
    EXPECT_TRUE(list.FullRowSelect());

    struct Case {
        bool limit;
        const char* count;
        bool range;
        const char* rangeText;
        const char* received;
        int rows;
    };
    // The stand-in's 25 clients all live outside 80.145.0.0/16.
    const std::vector<Case> cases = {
        {false, "100", false, "80.145.0.0/16", "vc\n", 25},
        {true, "100", false, "80.145.0.0/16", "vc 100\n", 25},
        {false, "100", true, "80.145.0.0/16", "vc 80.145.0.0/16\n", 0},
        {true, "100", true, "80.145.0.0/16", "vc 100 80.145.0.0/16\n", 0},
        {true, "10", false, "80.145.0.0/16", "vc 10\n", 10},
        {false, "10", true, "198.51.100.0/24", "vc 198.51.100.0/24\n", 8},
    };
    std::string received;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        // Set without any focus change: Refresh reads the controls itself.
        page->SetChecked(kIdLimit, c.limit);
        page->SetItemText(kIdCount, c.count);
        page->SetChecked(kIdRange, c.range);
        page->SetItemText(kIdRangeText, c.rangeText);
        Click(*page, kIdRefresh);
        EXPECT_EQ(StateOf(*page), kWaiting);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsItemEnabled(kIdRefresh); }, 15000));
        EXPECT_EQ(StateOf(*page), kReady);
        received += c.received;
        EXPECT_TRUE(WaitReceived(received));
        EXPECT_EQ(list.RowCount(), c.rows);
    }

    // The rows of the last full listing, in the answer's order.
    page->SetChecked(kIdRange, false);
    ASSERT_TRUE(RefreshAndWait(*page));
    ASSERT_EQ(list.RowCount(), 25);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(list.Cell(row, 0), std::to_string(row + 1));
    }
    EXPECT_THAT(RowTexts(list)[0],
                ElementsAre("1", "192.0.2.128", "Swift", "88", "no", "218", "123", "ez"));
    EXPECT_THAT(RowTexts(list)[4],
                ElementsAre("5", "198.51.100.129", "Curious", "83", "yes", "106", "129", "mzl"));
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(ClientsPageTest, ACountOutOfRangeIsRefusedAndNothingIsSent) {
    using namespace clients_page;
    Launch();
    auto page = MakePage<ClientsPage>();
    page->SetChecked(kIdLimit, true);
    page->SetItemText(kIdCount, "5");
    Click(*page, kIdRefresh);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("Please enter an integer between 10 and 10000."));
    EXPECT_EQ(StateOf(*page), kReady);

    page->SetItemText(kIdCount, "10000");
    ASSERT_TRUE(RefreshAndWait(*page));
    EXPECT_TRUE(WaitReceived("vc 10000\n"));
    EXPECT_EQ(page->Report(kIdList)->RowCount(), 25);
}

TEST_F(ClientsPageTest, LeavingACountFieldReadsTheOptionsAndRefusesABadCount) {
    using namespace clients_page;
    auto page = MakePage<ClientsPage>();
    ASSERT_TRUE(test::ShowActive(*page));
    struct Case {
        const char* typed;
        Texts boxes;
        unsigned count;  // the count the page holds afterwards
    };
    const std::vector<Case> cases = {
        {"250", {}, 250},
        {"9", {"Please enter an integer between 10 and 10000."}, 250},
        {"many", {"Please enter an integer."}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.Clear();
        page->FocusItem(kIdCount);
        QTest::keyClicks(page->Item(kIdCount), QString::fromLatin1(c.typed));
        page->SetChecked(kIdRange, true);
        page->Item(kIdRangeText)->setFocus(Qt::TabFocusReason);
        test::RunQueuedEvents();
        EXPECT_THAT(boxes_.Texts(), ElementsAreArray(c.boxes));
        EXPECT_EQ(page->Options().count, c.count);
        // The range box comes after the count, so it is read only when the count was taken.
        EXPECT_EQ(page->Options().range, c.boxes.empty());
        page->SetItemText(kIdCount, "250");
        page->SetChecked(kIdRange, false);
        ASSERT_TRUE(page->UpdateData(true));
    }
}

// Only through a service can the way to the server go while it runs.
class ClientsPageRemoteTest : public test::BothSessionsFixture {};
INSTANTIATE_TEST_SUITE_P(ThroughTheService, ClientsPageRemoteTest,
                         ::testing::Values(test::SessionKind::kRemote), test::SessionKindName);

TEST_P(ClientsPageRemoteTest, ALostServiceIsToldTheListStaysAndRefreshIsRefusedWithAMessage) {
    Launch();
    auto page = MakePage<ClientsPage>();
    ReportList& list = *page->Report(kIdList);
    ASSERT_EQ(list.RowCount(), 25);
    QSignalSpy told(&ui_, &QtSessionUi::StateChanged);
    tolvard_->Kill();
    ASSERT_TRUE(test::AwaitWith(*tolvard_, [&] {
        return !told.isEmpty() && Current().Link().status == SessionLink::Status::kLost;
    }));
    EXPECT_EQ(list.RowCount(), 25);
    EXPECT_EQ(StateOf(*page), kReady);

    Click(*page, kIdRefresh);
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_THAT(boxes_.Texts()[0],
                ::testing::StartsWith("No connection to the service at 127.0.0.1:" +
                                      std::to_string(tolvard_->Port()) + "; nothing was sent."));
    // The page does not wait for an answer that cannot come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return StateOf(*page) == kReady; }, 15000));
    EXPECT_EQ(Received(), "");
}

TEST_F(ClientsPageTest, RefreshWithoutAServerEmptiesTheListAndSaysSo) {
    auto page = MakePage<ClientsPage>();
    page->OnServerOutput({ClientLine("1", "192.0.2.1", "60", "25", "Sample")});
    ASSERT_EQ(page->Report(kIdList)->RowCount(), 1);

    Click(*page, kIdRefresh);
    EXPECT_EQ(page->Report(kIdList)->RowCount(), 0);
    EXPECT_EQ(StateOf(*page), kReady);
    const std::vector<MessageBoxRequest> boxes = boxes_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "eServer is not running");
    EXPECT_EQ(boxes[0].kind, BoxKind::kPage);
    EXPECT_EQ(boxes[0].icon, BoxIcon::kNone);
}

TEST_F(ClientsPageTest, AnAnswerThatNeverComesLeavesThePageWaitingUntilItIsShownAgain) {
    auto page = MakePage<ClientsPage>();
    Launch("delay_ms=600000\n");
    Click(*page, kIdRefresh);
    test::RunEventsFor(milliseconds(1200));
    EXPECT_EQ(StateOf(*page), kWaiting);
    page->ShowPage();
    EXPECT_EQ(StateOf(*page), kReady);
}

TEST_F(ClientsPageTest, AHeadingClickSortsAscendingByThatColumnsRuleKeepingTies) {
    auto page = MakePage<ClientsPage>();
    ReportList& list = *page->Report(kIdList);
    // A click on an empty list changes nothing.
    ClickHeading(list, 1);
    EXPECT_EQ(list.RowCount(), 0);

    const std::string answer = ClientLine("10", "192.0.2.10", "60", "300", "delta") +
                               ClientLine("11", "192.0.2.9*", "7", "25", "Bravo") +
                               ClientLine("12", "10.1.2.3", "60", "1000", "alpha") +
                               ClientLine("13", "not-an-address", "100", "25", "ALPHA");
    struct Case {
        int column;
        Texts numbers;
    };
    const std::vector<Case> cases = {
        {1, {"12", "11", "10", "13"}},  // the ID as an address, without its "*"
        {2, {"12", "13", "11", "10"}},  // names without case; alpha and ALPHA keep their order
        {3, {"11", "10", "12", "13"}},  // versions by value: 7 < 60 = 60 < 100
        {4, {"10", "12", "13", "11"}},  // Low: "no" before "yes"
        {5, {"11", "13", "10", "12"}},  // shares by value, 25 = 25 in answer order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        list.DeleteAllRows();
        page->OnServerOutput({answer});
        ClickHeading(list, c.column);
        EXPECT_THAT(ColumnTexts(list, 0), ElementsAreArray(c.numbers));
    }
}

TEST_F(ClientsPageTest, AHundredThousandClientsShowAsAHundredThousandRowsInAnswerOrder) {
    using namespace clients_page;
    // Straight from the stand-in, however long it takes to begin and to write the answer: the
    // page gets it once it has come to its end. The limit for an unfinished answer is set far
    // beyond what a sanitized build on a busy machine needs.
    session_.SetAnswerWaitLimit(std::chrono::minutes(2));
    auto page = MakePage<ClientsPage>();
    Launch("clients=100000\n");
    Click(*page, kIdRefresh);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsItemEnabled(kIdRefresh); }, 180000));

    const std::vector<std::string> numbers = ColumnTexts(*page->Report(kIdList), 0);
    ASSERT_EQ(numbers.size(), 100000u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != std::to_string(i + 1)) {
            FAIL() << "row " << i << " shows client " << numbers[i];
        }
    }
    EXPECT_FALSE(page->IsItemShown(kIdAnswerCut));
}

TEST_F(ClientsPageTest, AnAnswerThatMayBeIncompleteIsMarkedWithTheReason) {
    using namespace clients_page;
    struct Case {
        const char* options;
        const char* note;
    };
    const Case cases[] = {
        {"clients=200\ncrash=vc\n", answer_notes::kListServerEnded},
        // 200 bytes every 100 ms: a few rows are in, the rest still coming when the wait runs
        // out.
        {"clients=200\npiece=200\npiece_pause_ms=100\n", answer_notes::kListUnfinished},
    };
    session_.SetAnswerWaitLimit(milliseconds(1500));
    auto page = MakePage<ClientsPage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Launch(c.options);
        ASSERT_TRUE(RefreshAndWait(*page));
        const int rows = page->Report(kIdList)->RowCount();
        EXPECT_GT(rows, 0) << "what arrived is shown";
        EXPECT_LT(rows, 200);
        EXPECT_TRUE(page->IsItemShown(kIdAnswerCut));
        EXPECT_EQ(page->ItemText(kIdAnswerCut), c.note);
        EXPECT_TRUE(boxes_.Texts().empty()) << "a note, not a box";
    }

    // The next whole answer from a running server takes the note away.
    Launch("clients=20\n");
    ASSERT_TRUE(RefreshAndWait(*page));
    EXPECT_EQ(page->Report(kIdList)->RowCount(), 20);
    EXPECT_FALSE(page->IsItemShown(kIdAnswerCut));
}

// Counts the paint events of a page's labels.
struct LabelPaints : QObject {
    explicit LabelPaints(const QWidget& page) {
        for (QLabel* label : page.findChildren<QLabel*>()) {
            label->installEventFilter(this);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// The note says the same after every answer while no server runs: the list is filled again,
// and nothing else of the page is laid out or painted anew.
TEST(ClientsPageAnswers, AnAnswerThatLeavesTheNoteAsItWasRepaintsNoLabel) {
    using namespace clients_page;
    ClientsPage page{PageContext{}};
    page.Create();
    page.ShowPage();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const std::string answer =
        "[    1] 192.0.2.1         4662 v:60 eMule    z:1  f:12   t:30s    r:0   a:0   i:1k    "
        "o:1k     l:0  s:0   u:4672  F:ez  | Curious Otter 1\n"
        "1 clients listed, 1 connected\n";
    page.OnServerOutput({answer});
    QApplication::processEvents();
    ASSERT_EQ(page.Report(kIdList)->RowCount(), 1);
    ASSERT_TRUE(page.IsItemShown(kIdAnswerCut));
    page.Report(kIdList)->DeleteAllRows();
    QApplication::processEvents();
    const LabelPaints paints(page);
    page.OnServerOutput({answer});
    QApplication::processEvents();
    EXPECT_EQ(page.Report(kIdList)->RowCount(), 1);
    EXPECT_EQ(page.ItemText(kIdAnswerCut), answer_notes::kListServerEnded);
    EXPECT_EQ(paints.count, 0);
}

// A first fill puts every row of the answer into the list at once: one insertion of all of
// them, and no cell changed after it.
TEST_F(ListPagesTest, AFirstFillIsOneInsertionOfAllItsRows) {
    auto clients = MakePage<ClientsPage>();
    auto servers = MakePage<KnownServersPage>();
    struct Case {
        const char* list;
        PageBase* page;
        std::string answer;
        int rows;
    };
    const Case cases[] = {
        {"clients", clients.get(),
         ClientLine("1", "192.0.2.1", "60", "10", "a") +
             ClientLine("2", "192.0.2.2", "61", "20", "b") +
             ClientLine("3", "192.0.2.3", "62", "30", "c"),
         3},
        {"known servers", servers.get(), kExampleAnswer, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ReportListModel& model = c.page->Report(kIdList)->Model();
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        c.page->OnServerOutput({c.answer});
        EXPECT_EQ(inserted.count(), 1) << "insertions for " << c.rows << " rows";
        if (inserted.count() == 1) {
            EXPECT_EQ(inserted[0][1].toInt(), 0);
            EXPECT_EQ(inserted[0][2].toInt(), c.rows - 1);
        }
        EXPECT_EQ(changed.count(), 0) << "cells changed after the insertion";
        EXPECT_EQ(model.rowCount(), c.rows);
    }
}

// Each list page shows its columns, and a click on a heading sorts by that column's rule. The
// answers start out of order under every column's rule, and
// a neighbouring rule (text for a number, number for an address) would order them otherwise.
TEST_F(ListPagesTest, EachListShowsItsColumnsAndSortsEachByItsRule) {
    using test::ShownColumn;
    using enum ColumnAlign;
    auto servers = MakePage<KnownServersPage>();
    auto clients = MakePage<ClientsPage>();
    const std::vector<ShownColumn> serverColumns = {
        {"Num", kCentre, 40}, {"Name", kLeft, 140},  {"IP", kLeft, 100},
        {"Port", kRight, 50}, {"Users", kRight, 90}, {"Files", kRight, 60},
    };
    const std::vector<ShownColumn> clientColumns = {
        {"Num", kRight, 40},      {"ID", kRight, 80},   {"Name", kLeft, 150},
        {"Version", kLeft, 50},   {"Low", kLeft, 40},   {"Share", kRight, 50},
        {"Searches", kRight, 60}, {"Flags", kLeft, 50},
    };
    EXPECT_THAT(test::ShownColumns(*servers->Report(kIdList)), ElementsAreArray(serverColumns));
    EXPECT_THAT(test::ShownColumns(*clients->Report(kIdList)), ElementsAreArray(clientColumns));

    const std::string serverAnswer =
        "[header]\n"
        "[1] 192.0.2.10:4661 30 5 a b c Delta x\n"
        "[22] 10.0.0.1:10000 200 7 a b c alpha x\n"
        "[123] 9.0.0.1:4661 30 9 a b c Bravo x\n"
        "[9] bogus:80 4 1 a b c ALPHA x\n"
        "[4567] 192.0.2.9:4661 1000 3 a b c charlie x\n";
    const std::string clientAnswer =
        ClientLine("1500", "192.0.2.10", "60", "300", "delta", "12", "ml") +
        ClientLine("120", "192.0.2.9*", "7", "25", "Bravo", "3", "EZ") +
        ClientLine("9", "10.1.2.3", "100", "1000", "alpha", "40", "d") +
        ClientLine("3050", "not-an-address", "60", "25", "ALPHA", "3", "ab");
    servers->OnServerOutput({serverAnswer});
    clients->OnServerOutput({clientAnswer});
    EXPECT_THAT(RowTexts(*servers->Report(kIdList))[1],
                ElementsAre("22", "alpha", "10.0.0.1", "10000", "200", "7"));
    EXPECT_THAT(RowTexts(*clients->Report(kIdList))[1],
                ElementsAre("120", "192.0.2.9", "Bravo", "7", "yes", "25", "3", "EZ"));

    struct Case {
        PageBase* page;
        std::string answer;
        std::vector<ColumnOrder> rules;
    };
    // Files, Version, Share and Searches are counts and sort by value; Low and Flags are words.
    using enum ColumnOrder;
    const Case cases[] = {
        {servers.get(), serverAnswer, {TrimmedNumber, Text, Address, Number, Number, Number}},
        {clients.get(),
         clientAnswer,
         {TrimmedNumber, Address, Text, Number, Text, Number, Number, Text}},
    };
    for (const Case& c : cases) {
        ReportList& list = *c.page->Report(kIdList);
        ASSERT_EQ(static_cast<int>(c.rules.size()), list.ColumnCount());
        for (int column = 0; column < list.ColumnCount(); ++column) {
            SCOPED_TRACE("column " +
                         list.model()->headerData(column, Qt::Horizontal).toString().toStdString());
            const ColumnOrder rule = c.rules[static_cast<std::size_t>(column)];
            list.DeleteAllRows();
            c.page->OnServerOutput({c.answer});
            ASSERT_FALSE(test::SortedBy(list, column, rule)) << "the answer is in order already";
            ClickHeading(list, column);
            EXPECT_TRUE(test::SortedBy(list, column, rule));
        }
    }
}

// A monitoring page that nothing has filled asks once by itself, as Refresh would with the
// options it shows, at the first show that finds the server running; later shows ask nothing,
// and neither does a show while the server is stopped or a page filled already. A Refresh after
// the shows proves what they sent: the stand-in records its lines in order.
TEST_F(ListPagesTest, AFirstShowWhileTheServerRunsAsksOnceAsRefreshWould) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PageBase>()> make;
        const char* command;     // what the page's Refresh sends
        bool shownStoppedFirst;  // shown once before the server runs
        bool filledFirst;        // an answer reached it before it was shown
        bool asks;               // the first show while running asks
    };
    const auto clients = [this] {
        auto page = std::make_unique<ClientsPage>(Context());
        page->Create();
        // The options as the controls show them, not as the page started.
        page->SetChecked(clients_page::kIdLimit, true);
        return std::unique_ptr<PageBase>(std::move(page));
    };
    const auto servers = [this] {
        auto page = std::make_unique<KnownServersPage>(Context());
        page->Create();
        page->SetChecked(known_servers_page::kIdWorkingOnly, true);
        return std::unique_ptr<PageBase>(std::move(page));
    };
    const auto stats = [this] {
        auto page = std::make_unique<StatsPage>(Context());
        page->Create();
        return std::unique_ptr<PageBase>(std::move(page));
    };
    const Case cases[] = {
        {"clients", clients, "vc 100\n", false, false, true},
        {"known servers", servers, "vs working\n\n", false, false, true},
        {"server stats", stats, "g\n", false, false, true},
        {"clients shown stopped first", clients, "vc 100\n", true, false, true},
        {"server stats shown stopped first", stats, "g\n", true, false, true},
        {"clients filled", clients, "vc 100\n", false, true, false},
        {"known servers filled", servers, "vs working\n\n", false, true, false},
        {"server stats filled", stats, "g\n", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (session_.IsRunning()) {
            session_.QuitServer();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.IsRunning(); }, 15000));
        }
        std::unique_ptr<PageBase> page = c.make();
        if (c.shownStoppedFirst) {
            page->ShowPage();
            page->HidePage();
        }
        if (c.filledFirst) {
            page->OnServerOutput({""});
        }
        // The stand-in adds to its record at every start.
        const std::size_t before = sim_.Received().size();
        Launch();
        page->ShowPage();
        if (c.asks) {
            EXPECT_FALSE(page->IsItemEnabled(kIdRefresh)) << "waiting for the answer";
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsItemEnabled(kIdRefresh); }, 15000));
        }
        page->HidePage();
        page->ShowPage();
        EXPECT_TRUE(page->IsItemEnabled(kIdRefresh)) << "a later show asks nothing";
        ASSERT_TRUE(RefreshAndWait(*page));
        const std::string expected = std::string(c.asks ? c.command : "") + c.command;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return sim_.Received().size() >= before + expected.size(); }, 15000));
        EXPECT_EQ(sim_.Received().substr(before), expected);
    }
}

}  // namespace
}  // namespace tolvar
