// The main window grows beyond its least size: the lists, the welcome box and the console output
// use the room, the controls below them keep to the bottom edge, and the window comes back where
// it closed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "fixtures/WidgetTestSupport.h"
#include "monitor/ColumnTables.h"
#include "monitor/ParseVcAnswer.h"
#include "platform/ControlFit.h"
#include "platform/NavigationBar.h"
#include "platform/RecordingPresenter.h"
#include "platform/ReportList.h"
#include "platform/TemplateControls.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/ReportColumns.h"
#include "shell/WindowPlacement.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/KnownServersPageIds.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

struct Growing {
    int page;
    int grower;
    std::vector<int> bottomRow;  // controls that keep their distance to the bottom edge
};

const std::vector<Growing>& GrowingPages() {
    static const std::vector<Growing> kPages = {
        {0,
         server_page::kIdWelcome,
         {server_page::kIdExit, server_page::kIdStop, server_page::kIdStart,
          server_page::kIdEndedBar, server_page::kIdShowConsole}},
        {2,
         clients_page::kIdList,
         {clients_page::kIdMessage, clients_page::kIdLimit, clients_page::kIdCount,
          clients_page::kIdRange, clients_page::kIdRangeText, clients_page::kIdRefresh}},
        {3,
         known_servers_page::kIdList,
         {known_servers_page::kIdRefresh, known_servers_page::kIdWorkingOnly,
          known_servers_page::kIdTotalUsers, known_servers_page::kIdFiles}},
        {MainDialog::kConsolePage,
         console_page::kIdOutput,
         {console_page::kIdAutoRestart, console_page::kIdCommand, console_page::kIdSend,
          console_page::kIdFind, console_page::kIdSaveAs}},
    };
    return kPages;
}

bool Nested(const QWidget* a, const QWidget* b) {
    const QRect placeA = TemplatePlace(a).value_or(QRect());
    const QRect placeB = TemplatePlace(b).value_or(QRect());
    return placeA.contains(placeB) || placeB.contains(placeA);
}

void ExpectLaidOut(const QWidget* page) {
    std::vector<QWidget*> visible;
    for (QWidget* control : TemplateControls(page)) {
        if (!control->isHidden()) {
            visible.push_back(control);
            EXPECT_TRUE(page->rect().contains(control->geometry()))
                << "control " << ControlId(control).value_or(0) << " outside";
        }
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        for (std::size_t j = i + 1; j < visible.size(); ++j) {
            EXPECT_FALSE(visible[i]->geometry().intersects(visible[j]->geometry()) &&
                         !Nested(visible[i], visible[j]))
                << "controls " << ControlId(visible[i]).value_or(0) << " and "
                << ControlId(visible[j]).value_or(0) << " overlap";
        }
    }
}

std::string Place(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
           std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

class WindowResizeTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    test::CurrentDir inDir_{dir_.Path()};
    test::ScopedLocalizer localizer_{false};
    ServerExePath serverExe_{test::SimDir::SimPath()};
    // The Server page finds no eserver in the empty folder and says so.
    RecordingPresenter boxes_;
};

TEST_F(WindowResizeTest, AtOneAndAHalfTimesTheLeastSizeThePagesUseTheRoom) {
    MainDialog window(serverExe_);
    window.Create();
    const QSize least = window.minimumSize();
    EXPECT_EQ(window.size(), least);
    EXPECT_GT(window.maximumSize().width(), least.width());
    struct Before {
        QRect grower;
        std::vector<int> bottomGaps;
    };
    std::vector<Before> before;
    for (const Growing& entry : GrowingPages()) {
        const PageBase* page = window.Page(entry.page);
        Before place{page->Item(entry.grower)->geometry(), {}};
        for (const int id : entry.bottomRow) {
            place.bottomGaps.push_back(page->height() - page->Item(id)->geometry().bottom());
        }
        before.push_back(place);
    }

    // A hidden window learns of its size when it is shown.
    ASSERT_TRUE(test::ShowActive(window));
    window.resize(least * 3 / 2);
    test::RunQueuedEvents();
    ASSERT_EQ(window.size(), least * 3 / 2);
    EXPECT_EQ(window.Bar()->height(), window.height());
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const PageBase* page = window.Page(i);
        EXPECT_TRUE(window.rect().contains(page->geometry()));
        EXPECT_GT(page->width(), least.width() / 2);
        ExpectLaidOut(page);
    }
    for (std::size_t k = 0; k < GrowingPages().size(); ++k) {
        const Growing& entry = GrowingPages()[k];
        SCOPED_TRACE("growing page " + std::to_string(entry.page));
        const PageBase* page = window.Page(entry.page);
        const QRect grower = page->Item(entry.grower)->geometry();
        EXPECT_EQ(grower.topLeft(), before[k].grower.topLeft());
        EXPECT_EQ(grower.size() - before[k].grower.size(), least * 3 / 2 - least);
        for (std::size_t b = 0; b < entry.bottomRow.size(); ++b) {
            EXPECT_EQ(page->height() - page->Item(entry.bottomRow[b])->geometry().bottom(),
                      before[k].bottomGaps[b])
                << "control " << entry.bottomRow[b];
        }
    }

    // Back to the least size: the first layout again.
    window.resize(least);
    test::RunQueuedEvents();
    for (std::size_t k = 0; k < GrowingPages().size(); ++k) {
        const Growing& entry = GrowingPages()[k];
        EXPECT_EQ(window.Page(entry.page)->Item(entry.grower)->geometry(), before[k].grower);
    }
    window.RequestClose();
}

// A "vc" line of one client whose flags and name are the given texts.
std::string ClientLine(const std::string& flags, const std::string& name) {
    return "[1] 192.0.2.1 x2 p:60 x4 x5 p:25 x7 x8 x9 x10 x11 x12 p:1 x14 p:" + flags + " " + name +
           "\n";
}

// In a window wider than its columns the list's last column takes the room up to the
// viewport's right edge, and gives it back as the window narrows, down to the width its rows
// need; columns wider than the viewport together scroll. The widths the rows need are those of
// a list that is not on show, holding the same rows.
TEST_F(WindowResizeTest, TheLastColumnOfAListTakesTheRoomOfAWiderWindowAndGivesItBack) {
    MainDialog window(serverExe_);
    window.Create();
    const QSize least = window.minimumSize();
    ASSERT_TRUE(test::ShowActive(window));
    window.ShowPage(2);
    ReportList& list = *window.Page(2)->Report(clients_page::kIdList);
    ReportList unshown;
    unshown.setFont(list.font());
    InsertColumns(unshown, kClientColumns);
    const int last = list.ColumnCount() - 1;
    const auto fill = [&](const std::string& answer) {
        AppendRows(list, kClientColumns, ParseVcAnswer(answer));
        AppendRows(unshown, kClientColumns, ParseVcAnswer(answer));
    };
    // Whether the last column was stretched.
    const auto expectWidths = [&](const std::string& when) -> bool {
        SCOPED_TRACE(when);
        test::RunQueuedEvents();
        const QHeaderView& heading = *list.header();
        int others = 0;
        for (int column = 0; column < last; ++column) {
            EXPECT_EQ(heading.sectionSize(column), unshown.header()->sectionSize(column))
                << "column " << column;
            others += heading.sectionSize(column);
        }
        const int viewport = list.viewport()->width();
        const int fitted = unshown.header()->sectionSize(last);
        EXPECT_EQ(heading.sectionSize(last), std::max(fitted, viewport - others));
        if (viewport - others > fitted) {
            EXPECT_EQ(heading.sectionViewportPosition(last) + heading.sectionSize(last), viewport);
            EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
            return true;
        }
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), others + fitted - viewport);
        return false;
    };

    const QSize wider(least.width() * 3 / 2, least.height());
    const auto resize = [&](const QSize& size) {
        window.resize(size);
        test::RunQueuedEvents();
        return window.size() == size;
    };
    expectWidths("least size");
    ASSERT_TRUE(resize(wider));
    EXPECT_TRUE(expectWidths("wider"));
    // Flags that need more than the column's own width, less than the room it has now.
    fill(ClientLine(std::string(24, 'f'), "a"));
    EXPECT_TRUE(expectWidths("wider, filled"));
    ASSERT_GT(unshown.header()->sectionSize(last), unshown.TemplateWidth(last));
    ASSERT_TRUE(resize(least));
    expectWidths("narrower again");
    // A name wider than the window: the columns scroll, the last keeps the width it needs.
    fill(ClientLine("f", std::string(200, 'n')));
    EXPECT_FALSE(expectWidths("columns wider than the window"));
    ASSERT_TRUE(resize(wider));
    expectWidths("wider, columns still wider");
    window.RequestClose();
}

TEST_F(WindowResizeTest, TheWindowComesBackWhereItClosed) {
    const QRect place(40, 30, 0, 0);
    QSize size;
    {
        MainDialog window(serverExe_);
        window.Create();
        ASSERT_TRUE(test::ShowActive(window));
        size = window.minimumSize() + QSize(60, 40);
        window.setGeometry(QRect(place.topLeft(), size));
        test::RunQueuedEvents();
        window.RequestClose();
    }
    const std::optional<WindowPlacement> saved = WindowPlacement::Load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->maximized);
    {
        MainDialog window(serverExe_);
        window.Create();
        EXPECT_EQ(window.geometry(), QRect(place.topLeft(), size));
        EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
        window.RequestClose();
    }

    // Maximized is restored; a place no screen shows any more is not, and neither is a size
    // below the least one.
    WindowPlacement maximized{QRect(place.topLeft(), QSize(100, 80)), true};
    ASSERT_TRUE(maximized.Save());
    {
        MainDialog window(serverExe_);
        window.Create();
        EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(window.size(), window.minimumSize());
        window.setWindowState(Qt::WindowNoState);
        window.RequestClose();
    }
    ASSERT_TRUE((WindowPlacement{QRect(20000, 20000, 800, 600), false}.Save()));
    MainDialog window(serverExe_);
    window.Create();
    EXPECT_NE(window.pos(), QPoint(20000, 20000));
    window.RequestClose();
}

// A damaged "window.ini": values no screen of today can show, or no numbers at all, give the
// place a window gets without the file; a size beyond the screen is cut to the screen.
TEST_F(WindowResizeTest, ADamagedPlacementFileGivesAWindowTheScreenHolds) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect fresh;
    QSize least;
    {
        MainDialog window(serverExe_);
        window.Create();
        fresh = window.geometry();
        least = window.minimumSize();
        window.RequestClose();
    }
    struct Case {
        const char* label;
        const char* values;  // x, y, width, height, maximized
        bool cut;            // false: the fresh window's place
    };
    const Case cases[] = {
        {"giant", "-2147483648,-2147483648,2147483647,2147483647,0", false},
        {"giant at a place on the screen", "10,20,2147483647,2147483647,0", true},
        {"beyond the screen", "0,0,100000,100000,0", true},
        {"negative size", "10,20,-800,-600,0", false},
        {"title above the screen", "10,-2147483648,800,600,0", false},
        {"off every screen", "30000,30000,800,600,0", false},
        {"not numbers", "ten,20,800,600,0", false},
        {"numbers with more", "10px,20,800,600,0", false},
        {"maximized not a number", "10,20,800,600,yes", false},
    };
    const std::string file = WindowPlacement::File();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> values;
        for (std::size_t at = 0, comma = 0; comma != std::string::npos; at = comma + 1) {
            comma = std::string(c.values).find(',', at);
            values.push_back(std::string(c.values).substr(at, comma - at));
        }
        ASSERT_TRUE(std::filesystem::create_directories(file.substr(0, file.rfind('/'))) ||
                    std::filesystem::is_directory(file.substr(0, file.rfind('/'))));
        test::WriteFile(file, "[Window]\nx=" + values[0] + "\ny=" + values[1] +
                                  "\nwidth=" + values[2] + "\nheight=" + values[3] +
                                  "\nmaximized=" + values[4] + "\n");
        MainDialog window(serverExe_);
        window.Create();
        if (c.cut) {
            EXPECT_EQ(Place(window.geometry()),
                      Place(QRect(screen.topLeft(), screen.size().expandedTo(least))));
        } else {
            EXPECT_EQ(Place(window.geometry()), Place(fresh));
        }
        EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
        window.RequestClose();
    }
}

TEST(WindowPlacementTest, ATitleStripOnAScreenCountsAsShown) {
    const std::vector<QRect> screens = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
    struct Case {
        QRect normal;
        bool shows;
    };
    const Case cases[] = {
        {QRect(100, 100, 500, 400), true},
        {QRect(1800, 700, 500, 400), true},   // partly on the second screen
        {QRect(1980, 100, 500, 400), false},  // only a sliver of the title is on a screen
        {QRect(100, -30, 500, 400), false},   // the title strip above every screen
        {QRect(100, 900, 500, 400), false},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ((WindowPlacement{entry.normal, false}.ShowsOn(screens)), entry.shows)
            << entry.normal.x() << "," << entry.normal.y();
    }
}

}  // namespace
}  // namespace tolvar
