// The seed-server dialog on real widgets with real list files, and the Server page's Select
// against the HTTP stand-in on 127.0.0.1: download, choice, and what reaches the page.
#include "shell/SeedServerDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpSimChild.h"
#include "ListChecks.h"
#include "ShellFixture.h"
#include "Velidex/Velidex.h"
#include "config/IniFile.h"
#include "console/ServerExePath.h"
#include "fixtures/Files.h"
#include "fixtures/ModalScript.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "platform/ReportList.h"
#include "shell/ServerPage.h"
#include "shell/resources/SeedServerDialogIds.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr char kListText[] =
    "<script>\r\n"
    "add('192.0.2.10','4661','alpha','Fast line','1')\r\n"
    "add('198.51.100.2','10000','Charlie','slow','2')\r\n"
    "add('192.0.2.9',' 4661','bravo','Medium','3')\r\n"
    "add('192.0.2.1','port','delta','ALPHA desc','4')\r\n";

constexpr char kEmptyMessage[] =
    "There couldn't be found any servers.\nDownload a new list or go to site.test to get a new "
    "velidex.dll!";

// Records the text boxes of the list library, which show the whole file before the table fills.
class LibraryBoxes {
  public:
    LibraryBoxes() {
        CVelidex::SetMessagePresenter([this](const std::string& text) { texts_.push_back(text); });
    }
    ~LibraryBoxes() { CVelidex::SetMessagePresenter(nullptr); }
    LibraryBoxes(const LibraryBoxes&) = delete;
    LibraryBoxes& operator=(const LibraryBoxes&) = delete;
    const std::vector<std::string>& Texts() const { return texts_; }

  private:
    std::vector<std::string> texts_;
};

class SeedServerDialogTest : public ::testing::Test {
  protected:
    SeedServerDialogTest() {
        test::WriteFile("tolvar.ini", "[Control]\r\nserverListSite=site.test\r\n");
    }
    std::vector<std::string> Column(const SeedServerDialog& dialog, int column) const {
        std::vector<std::string> cells;
        const ReportList* list = dialog.Report(seed_server_dialog::kIdList);
        for (int row = 0; row < list->RowCount(); ++row) {
            cells.push_back(list->Cell(row, column));
        }
        return cells;
    }
    void ClickHeading(SeedServerDialog& dialog, int column) {
        QHeaderView* heading = dialog.Report(seed_server_dialog::kIdList)->header();
        QTest::mouseClick(
            heading->viewport(), Qt::LeftButton, {},
            QPoint(heading->sectionViewportPosition(column) + 5, heading->height() / 2));
    }
    // Builds and shows the dialog and waits until its table is filled.
    static bool Open(SeedServerDialog& dialog) {
        dialog.Create();
        return test::ShowActive(dialog) &&
               QTest::qWaitFor([&dialog] { return !dialog.Filling(); }, 60000);
    }
    void Press(SeedServerDialog& dialog, int id) {
        QTest::mouseClick(dialog.ItemAs<QAbstractButton>(id), Qt::LeftButton);
    }

    test::TempDir dir_;
    test::CurrentDir inDir_{dir_.Path()};
    test::ScopedLocalizer localizer_{true};
    RecordingPresenter boxes_;
    LibraryBoxes libraryBoxes_;
};

TEST_F(SeedServerDialogTest, FillsFromTheListInFileOrderAfterTheLibrarysBox) {
    test::WriteFile("Velidex.txt", kListText);
    SeedServerDialog dialog;
    ASSERT_TRUE(Open(dialog));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Available seed server");
    EXPECT_EQ(dialog.ItemText(seed_server_dialog::kIdSelect), "Select");
    // The library shows the file as it reads it, with its line breaks joined.
    std::string shown = kListText;
    for (std::size_t at = shown.find("\r\n"); at != std::string::npos;
         at = shown.find("\r\n", at)) {
        shown.erase(at, 1);
    }
    EXPECT_THAT(libraryBoxes_.Texts(), ElementsAre(shown));
    ReportList* list = dialog.Report(seed_server_dialog::kIdList);
    ASSERT_EQ(list->ColumnCount(), 4);
    const char* headings[] = {"IP", "Port", "Name", "Description"};
    const int widths[] = {100, 50, 200, 200};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString().toStdString(),
                  headings[column]);
        // The template's width; "10000" needs the Port column's 50 px to within a pixel, so where
        // the platform hints digits wider (Wayland) that column grows by the pixel or two it needs.
        const int size = list->header()->sectionSize(column);
        if (column == 1) {
            EXPECT_GE(size, widths[column]);
            EXPECT_LE(size, widths[column] + 3);
        } else {
            EXPECT_EQ(size, widths[column]);
        }
    }
    using enum ColumnAlign;
    EXPECT_THAT(
        test::ShownColumns(*list),
        ElementsAre(test::ShownColumn{"IP", kLeft, 100}, test::ShownColumn{"Port", kLeft, 50},
                    test::ShownColumn{"Name", kLeft, 200},
                    test::ShownColumn{"Description", kLeft, 200}));
    EXPECT_THAT(Column(dialog, 0),
                ElementsAre("192.0.2.10", "198.51.100.2", "192.0.2.9", "192.0.2.1"));
    EXPECT_THAT(Column(dialog, 1), ElementsAre("4661", "10000", " 4661", "port"));
    EXPECT_THAT(Column(dialog, 3), ElementsAre("Fast line", "slow", "Medium", "ALPHA desc"));
    EXPECT_TRUE(list->FullRowSelect());
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// A list that the reader hands over at once goes into the table as one insertion of all its
// rows, no cell changed after it.
TEST_F(SeedServerDialogTest, AFirstFillIsOneInsertionOfAllItsRows) {
    test::WriteFile("Velidex.txt", kListText);
    SeedServerDialog dialog;
    dialog.Create();
    ReportListModel& model = dialog.Report(seed_server_dialog::kIdList)->Model();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(test::ShowActive(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.Filling(); }, 60000));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SeedServerDialogTest, EveryHeadingSortsAscendingByItsRule) {
    test::WriteFile("Velidex.txt", kListText);
    SeedServerDialog dialog;
    ASSERT_TRUE(Open(dialog));
    struct Case {
        int column;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        // By the four octets, the first most significant.
        {0, {"192.0.2.1", "192.0.2.9", "192.0.2.10", "198.51.100.2"}},
        // As text: " 4661" first (the blank), "10000" before "4661".
        {1, {"192.0.2.9", "198.51.100.2", "192.0.2.10", "192.0.2.1"}},
        // Without regard to case.
        {2, {"192.0.2.10", "192.0.2.9", "198.51.100.2", "192.0.2.1"}},
        {3, {"192.0.2.1", "192.0.2.10", "192.0.2.9", "198.51.100.2"}},
        // A second click sorts ascending again.
        {3, {"192.0.2.1", "192.0.2.10", "192.0.2.9", "198.51.100.2"}},
        {0, {"192.0.2.1", "192.0.2.9", "192.0.2.10", "198.51.100.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ClickHeading(dialog, c.column);
        EXPECT_THAT(Column(dialog, 0), ElementsAreArray(c.addresses));
    }
}

TEST_F(SeedServerDialogTest, SelectNeedsARowAndReturnsItsAddressAndAtoiPort) {
    test::WriteFile("Velidex.txt", kListText);
    struct Case {
        const char* address;
        int port;
    };
    const Case cases[] = {{"192.0.2.9", 4661}, {"192.0.2.1", 0}, {"198.51.100.2", 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        boxes_.Clear();
        SeedServerDialog dialog;
        ASSERT_TRUE(Open(dialog));
        // Without a selection the dialog says so and stays open.
        Press(dialog, seed_server_dialog::kIdSelect);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        ASSERT_EQ(boxes_.Boxes().size(), 1u);
        EXPECT_EQ(boxes_.Boxes()[0].text, "Please select a server first!");
        EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::kInformation);

        ReportList* list = dialog.Report(seed_server_dialog::kIdList);
        const std::vector<std::string> addresses = Column(dialog, 0);
        const auto row =
            std::find(addresses.begin(), addresses.end(), c.address) - addresses.begin();
        list->SelectRow(static_cast<int>(row));
        Press(dialog, seed_server_dialog::kIdSelect);
        EXPECT_EQ(dialog.result(), kIdOk);
        std::string address;
        int port = -1;
        dialog.GetChoice(address, port);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(SeedServerDialogTest, AMissingOrEmptyListSaysWhereToGetOneAndSelectIsRefused) {
    for (const char* text : {static_cast<const char*>(nullptr), "", "no records here"}) {
        SCOPED_TRACE(text != nullptr ? text : "no file");
        boxes_.Clear();
        if (text != nullptr) {
            test::WriteFile("Velidex.txt", text);
        }
        SeedServerDialog dialog;
        ASSERT_TRUE(Open(dialog));
        EXPECT_EQ(dialog.Report(seed_server_dialog::kIdList)->RowCount(), 0);
        Press(dialog, seed_server_dialog::kIdSelect);
        EXPECT_THAT(boxes_.Texts(), ElementsAre(kEmptyMessage, "Please select a server first!"));
        Press(dialog, kIdCancel);
        EXPECT_EQ(dialog.result(), kIdCancel);
    }
}

// A million servers: the library's box gets a bounded text that says the rest is not shown,
// every row arrives in file order, and the window's event loop turns while they come in.
TEST_F(SeedServerDialogTest, AMillionServerListFillsAllItsRowsWhileTheWindowKeepsTurning) {
    constexpr int kServers = 1000000;
    {
        std::ofstream list("Velidex.txt", std::ios::binary);
        list << "<html><body><script>\r\n";
        for (int i = 0; i < kServers; ++i) {
            list << "add('198.51." << i / 250 % 256 << '.' << i % 250 + 1 << "','" << 4000 + i % 997
                 << "','Server " << i << "','Line " << i % 7 << "','" << i % 50 << "')\r\n";
        }
        list << "</script></body></html>\r\n";
    }
    // Ticks of a timer that wants to run every millisecond, counted while the rows come in.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();

    SeedServerDialog dialog;
    const ReportList* list = nullptr;
    int ticksAtLastRow = -1;
    const auto allRows = [&] {
        if (ticksAtLastRow < 0 && list != nullptr && list->RowCount() == kServers) {
            ticksAtLastRow = ticks;
        }
        return ticksAtLastRow >= 0;
    };
    const int ticksAtOpen = ticks;
    dialog.Create();
    list = dialog.Report(seed_server_dialog::kIdList);
    ASSERT_NE(list, nullptr);
    allRows();
    ASSERT_TRUE(test::ShowActive(dialog));
    ASSERT_TRUE(QTest::qWaitFor(allRows, 240000));
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.Filling(); }, 10000));
    EXPECT_GE(ticksAtLastRow - ticksAtOpen, 2);

    EXPECT_EQ(list->RowCount(), kServers);
    EXPECT_EQ(list->Cell(0, 0), "198.51.0.1");
    EXPECT_EQ(list->Cell(0, 2), "Server 0");
    EXPECT_EQ(list->Cell(kServers - 1, 0), "198.51.159.250");
    EXPECT_EQ(list->Cell(kServers - 1, 1), std::to_string(4000 + (kServers - 1) % 997));
    EXPECT_EQ(list->Cell(kServers - 1, 3), "Line " + std::to_string((kServers - 1) % 7));
    ASSERT_EQ(libraryBoxes_.Texts().size(), 1u);
    const std::string& shown = libraryBoxes_.Texts()[0];
    EXPECT_LE(shown.size(), 64u * 1024 + 80);
    EXPECT_THAT(shown, ::testing::StartsWith("<html><body><script>\nadd('198.51.0.1','4000'"));
    EXPECT_THAT(shown, ::testing::ContainsRegex("\n\\[The rest of the file is not shown: [0-9]+ "
                                                "more bytes.\\]$"));
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// A heading clicked before the rows are in orders all of them once they are; a dialog closed
// while its list is read goes without waiting for the rest.
TEST_F(SeedServerDialogTest, AHeadingClickedWhileRowsComeOrdersThemAllAndAClosedFillStops) {
    {
        std::ofstream list("Velidex.txt", std::ios::binary);
        for (int i = 0; i < 50000; ++i) {
            list << "add('192.0.2." << 250 - i % 250 << "','" << i << "','n','d')\r\n";
        }
    }
    {
        SeedServerDialog closed;
        closed.Create();
        EXPECT_TRUE(closed.Filling());
    }
    SeedServerDialog dialog;
    dialog.Create();
    ASSERT_TRUE(dialog.Filling());
    ClickHeading(dialog, 0);
    ASSERT_TRUE(test::ShowActive(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.Filling(); }, 60000));
    const std::vector<std::string> addresses = Column(dialog, 0);
    ASSERT_EQ(addresses.size(), 50000u);
    EXPECT_EQ(addresses.front(), "192.0.2.1");
    EXPECT_EQ(addresses[199], "192.0.2.1");
    EXPECT_EQ(addresses[200], "192.0.2.2");
    EXPECT_EQ(addresses.back(), "192.0.2.250");
    // Rows of one address keep their file order.
    EXPECT_EQ(dialog.Report(seed_server_dialog::kIdList)->Cell(0, 1), "249");
}

TEST_F(SeedServerDialogTest, GrowsWithItsAnchorsAndKeepsItsOpeningSizeAsTheLeast) {
    test::WriteFile("Velidex.txt", kListText);
    SeedServerDialog dialog;
    ASSERT_TRUE(Open(dialog));
    const QSize opened = dialog.size();
    const QRect list = dialog.Item(seed_server_dialog::kIdList)->geometry();
    const QRect select = dialog.Item(seed_server_dialog::kIdSelect)->geometry();
    const QRect cancel = dialog.Item(kIdCancel)->geometry();
    dialog.resize(opened + QSize(120, 80));
    test::RunQueuedEvents();
    EXPECT_EQ(dialog.Item(seed_server_dialog::kIdList)->geometry(), list.adjusted(0, 0, 120, 80));
    EXPECT_EQ(dialog.Item(seed_server_dialog::kIdSelect)->geometry(), select.translated(120, 80));
    EXPECT_EQ(dialog.Item(kIdCancel)->geometry(), cancel.translated(120, 80));
    dialog.resize(opened - QSize(100, 100));
    test::RunQueuedEvents();
    EXPECT_EQ(dialog.size(), opened);
    EXPECT_EQ(dialog.Item(seed_server_dialog::kIdList)->geometry(), list);
}

// --- Select on the Server page ---------------------------------------------------------------

class SeedServerSelectTest : public ::testing::Test {
  protected:
    SeedServerSelectTest() {
        const std::string sim = test::SimDir::SimPath();
        EXPECT_EQ(::symlink(sim.c_str(), dir_.File("eserver-sim").c_str()), 0);
    }
    void WriteIni(const std::string& listQuery, const std::string& moreControlKeys = "") {
        test::WriteFile("tolvar.ini",
                        "[server]\r\nseedIP=192.0.2.200\r\nseedPort=4242\r\n"
                        "[Control]\r\nserverExe=eserver-sim\r\nserverListUrl=" +
                            http_.Url(listQuery) + "\r\n" + moreControlKeys);
    }
    ServerPage& Page() {
        if (!page_) {
            page_ = std::make_unique<ServerPage>(context_);
            page_->Create();
            page_->OnPageShown();
            EXPECT_TRUE(test::ShowActive(*page_));
        }
        return *page_;
    }
    static SeedServerDialog* OpenSeedDialog() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<SeedServerDialog*>(window);
                dialog != nullptr && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Clicks Select; once the seed dialog is up, `choose` acts on it.
    void Select(const std::function<void(SeedServerDialog&)>& choose) {
        test::ModalScript script;
        script.Then(
            "seed dialog filled",
            [] { return OpenSeedDialog() != nullptr && !OpenSeedDialog()->Filling(); },
            [&] { choose(*OpenSeedDialog()); });
        script.Start(30000, [] {
            if (SeedServerDialog* dialog = OpenSeedDialog()) {
                dialog->EndDialog(kIdCancel);
            }
        });
        QTest::mouseClick(Page().ItemAs<QAbstractButton>(server_page::kIdSelect), Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << script.Waiting();
    }
    static void ChooseRow(SeedServerDialog& dialog, int row) {
        dialog.Report(seed_server_dialog::kIdList)->SelectRow(row);
        QTest::mouseClick(dialog.ItemAs<QAbstractButton>(seed_server_dialog::kIdSelect),
                          Qt::LeftButton);
    }

    test::TempDir dir_;
    test::CurrentDir inDir_{dir_.Path()};
    test::HttpSimChild http_{test::BinDir() + "/http-sim"};
    RecordingPresenter boxes_;
    LibraryBoxes libraryBoxes_;
    ServerExePath serverExe_{"eserver-sim"};
    PageContext context_{nullptr, &serverExe_, {}, {}, {}};
    std::unique_ptr<ServerPage> page_;
};

TEST_F(SeedServerSelectTest, TheChosenServerReachesThePageButNotTheFile) {
    ASSERT_TRUE(http_.Started());
    WriteIni("/pl/velidex/velidex.pl?sort=nr&servers=6");
    const std::string iniBefore = test::ReadFile("tolvar.ini");
    ServerPage& page = Page();
    // An edit not applied yet survives the choice.
    page.SetItemText(server_page::kIdName, "typed, not saved");

    std::vector<std::string> rows;
    Select([&](SeedServerDialog& dialog) {
        const ReportList* list = dialog.Report(seed_server_dialog::kIdList);
        for (int row = 0; row < list->RowCount(); ++row) {
            rows.push_back(list->Cell(row, 0) + ":" + list->Cell(row, 1));
        }
        ChooseRow(dialog, 1);
    });
    // The stand-in's list, in its order, fresh from the server.
    EXPECT_EQ(test::ReadFile("Velidex.txt"), http_.Fetch("/list?servers=6").body);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], "198.51.100.38:10000");
    EXPECT_EQ(page.ItemText(server_page::kIdSeedAddress), "198.51.100.38");
    EXPECT_EQ(page.ItemText(server_page::kIdSeedPort), "10000");
    EXPECT_EQ(page.Settings().seedAddress, "198.51.100.38");
    EXPECT_EQ(page.Settings().seedPort, 10000);
    EXPECT_EQ(page.ItemText(server_page::kIdName), "typed, not saved");
    EXPECT_EQ(test::ReadFile("tolvar.ini"), iniBefore);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_EQ(libraryBoxes_.Texts().size(), 1u);

    // Declining the next update shows the same list; Cancel changes nothing.
    boxes_.SetAnswer(kIdNo);
    int shown = -1;
    Select([&](SeedServerDialog& dialog) {
        shown = dialog.Report(seed_server_dialog::kIdList)->RowCount();
        QTest::mouseClick(dialog.ItemAs<QAbstractButton>(kIdCancel), Qt::LeftButton);
    });
    EXPECT_EQ(shown, 6);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("Velidex.txt exists already.\nDownload an update?"));
    EXPECT_EQ(page.ItemText(server_page::kIdSeedAddress), "198.51.100.38");
    EXPECT_EQ(page.ItemText(server_page::kIdSeedPort), "10000");
}

TEST_F(SeedServerSelectTest, TheSizeLimitOfTolvarIniStopsAnEndlessListAndKeepsTheOldOne) {
    ASSERT_TRUE(http_.Started());
    test::WriteFile("Velidex.txt", kListText);
    WriteIni("/list?endless=1", "serverListMaxMB=1\r\n");
    Page();
    int shown = -1;
    Select([&](SeedServerDialog& dialog) {
        shown = dialog.Report(seed_server_dialog::kIdList)->RowCount();
        QTest::mouseClick(dialog.ItemAs<QAbstractButton>(kIdCancel), Qt::LeftButton);
    });
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(test::ReadFile("Velidex.txt"), kListText);
    const std::vector<std::string> texts = boxes_.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Velidex.txt was not downloaded from " + http_.Url("/list?endless=1") +
                            ".\nThe list is larger than the limit of 1 MB.\nThe previous file is "
                            "kept.");
}

TEST_F(SeedServerSelectTest, AFailedDownloadWithoutAListShowsTheEmptyDialog) {
    ASSERT_TRUE(http_.Started());
    WriteIni("/list?status=404");
    ServerPage& page = Page();
    bool emptyShown = false;
    Select([&](SeedServerDialog& dialog) {
        emptyShown = dialog.Report(seed_server_dialog::kIdList)->RowCount() == 0;
        QTest::mouseClick(dialog.ItemAs<QAbstractButton>(kIdCancel), Qt::LeftButton);
    });
    EXPECT_TRUE(emptyShown);
    const std::vector<std::string> texts = boxes_.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Velidex.txt was not downloaded from " + http_.Url("/list?status=404") +
                            ".\nThe server answered HTTP 404 Not Found.");
    EXPECT_EQ(texts[1].substr(0, 37), "There couldn't be found any servers.\n");
    EXPECT_FALSE(test::FileExists("Velidex.txt"));
    EXPECT_EQ(page.ItemText(server_page::kIdSeedAddress), "192.0.2.200");
    EXPECT_EQ(page.ItemText(server_page::kIdSeedPort), "4242");
}

}  // namespace
}  // namespace tolvar
