// The Advanced page in the main window: the settings loaded with their repairs told in order and
// written back at the next page switch, the cache proposal of the processor, the enabling of
// the dependent boxes, the range and limit messages when a field is left, and the three Update
// buttons against the stand-in server.
#include "shell/AdvancedPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AdvancedPageFixture.h"
#include "QuietPages.h"
#include "ShellFixture.h"
#include "config/BasicSettings.h"
#include "config/IniFile.h"
#include "console/ServerSession.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "shell/MainDialog.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using test::IniValue;

using namespace advanced_page;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AdvancedPageTest : public ::testing::Test {
  protected:
    AdvancedPageTest() {
        EXPECT_EQ(::symlink(test::SimDir::SimPath().c_str(), sim_.Dir().File(kSim).c_str()), 0);
        sim_.SimOptions("");
    }

    // The window with the Advanced page made for a processor of that name, showing that page.
    MainDialog& Window(const std::string& processor = "Some Processor") {
        if (!window_) {
            window_ = std::make_unique<MainDialog>(
                serverExe_,
                test::WithQuietPages(1, [processor](const PageContext& context, QWidget* parent) {
                    return new AdvancedPage(context, test::ProcessorNamed(processor), parent);
                }));
            window_->Create();
            EXPECT_TRUE(test::ShowActive(*window_));
            window_->ShowPage(1);
        }
        return *window_;
    }
    AdvancedPage& Page() { return *static_cast<AdvancedPage*>(Window().Page(1)); }
    // Near the left edge: a wide check box takes clicks on its box and caption only.
    void Click(int id) {
        auto* button = Page().ItemAs<QAbstractButton>(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // Types the text over the field's contents, then leaves it for another field by Tab.
    void TypeAndLeave(int id, const char* text) {
        auto* edit = Page().ItemAs<QLineEdit>(id);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Tab);
        test::RunQueuedEvents();
    }
    void StartServer() {
        Window().Session().LaunchServer();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Window().Session().CollectedOutput().find(" ready\n") != std::string::npos;
            },
            15000));
    }
    // Asks the stand-in for its statistics, which tell the values it took.
    std::string Statistics() {
        std::string output;
        EXPECT_TRUE(Window().Session().CommandQuery("g", {}));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                output = Window().Session().CollectedOutput();
                return output.find("compression: ") != std::string::npos;
            },
            15000));
        return output;
    }

    static constexpr char kSim[] = "eserver-sim";

    test::SimDir sim_;
    RecordingPresenter boxes_;
    ServerExePath serverExe_{kSim};
    // Last, so it goes first: the session ends the stand-in before the directory goes.
    std::unique_ptr<MainDialog> window_;
};

struct UpdateCase {
    const char* what;
    int button;
    const char* received;
    const char* confirmation;
    const char* taken;  // the line of the stand-in's statistics with the new values
};

TEST_F(AdvancedPageTest, UpdatesTypeTheirAssignmentsAndConfirmAfterTheWait) {
    StartServer();
    AdvancedPage& page = Page();
    page.SetChecked(kIdLowIdEnable, true);
    page.SetItemText(kIdLowIdPercent, "30");
    page.SetItemText(kIdHardLimit, "1001");
    page.SetItemText(kIdSoftLimit, "1000");
    page.SetChecked(kIdZlibEnable, true);
    page.SetChecked(kIdZlibClientsOnly, false);
    page.SetItemText(kIdZlibLevel, "9");
    const UpdateCase cases[] = {
        {"low-ID", kIdUpdateLowId, "LOWIDenable=true\n\nLOWIDpercent=30\n",
         "updated LowID parameters", "lowid: enabled true, percent 30\n"},
        {"limits", kIdUpdateLimits, "hardLimit=1001\nsoftLimit=1000\n", "updated Limit parameters",
         "hardLimit 1001, softLimit 1000\n"},
        {"zlib", kIdUpdateZlib, "zlib_enable=true\nonly_zlib_clients=false\nzlib_complevel=9\n",
         "updated zlib parameters", "compression: enabled true, clients only false, level 9\n"},
    };
    std::string receivedBefore;
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        qint64 confirmedAt = -1;
        QMetaObject::Connection watch =
            QObject::connect(page.ItemAs<QLineEdit>(kIdStatus), &QLineEdit::textChanged,
                             [&](const QString&) { confirmedAt = clock.elapsed(); });
        clock.start();
        Click(c.button);
        // The handler returned at once: the window keeps running its events while it waits.
        EXPECT_TRUE(page.UpdatePending());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page.ItemText(kIdStatus) == c.confirmation; }, 15000));
        QObject::disconnect(watch);
        EXPECT_GE(confirmedAt, AdvancedPage::kUpdateWaitMs);
        EXPECT_LT(confirmedAt, 10000);

        const std::string expected = receivedBefore + c.received;
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim_.Received() == expected; }, 15000))
            << sim_.Received();
        receivedBefore = expected + "g\n";
        EXPECT_THAT(Statistics(), HasSubstr(c.taken));
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(AdvancedPageTest, UpdatesSendTheValuesAsTheFieldsHoldThem) {
    StartServer();
    AdvancedPage& page = Page();
    page.SetChecked(kIdLowIdEnable, false);
    page.SetItemText(kIdLowIdPercent, "75");
    page.SetItemText(kIdHardLimit, "4000");
    page.SetItemText(kIdSoftLimit, "3999");
    page.SetChecked(kIdZlibEnable, false);
    page.SetChecked(kIdZlibClientsOnly, true);
    page.SetItemText(kIdZlibLevel, "3");
    for (int button : {kIdUpdateLowId, kIdUpdateLimits, kIdUpdateZlib}) {
        Click(button);
    }
    const std::string expected =
        "LOWIDenable=false\n\nLOWIDpercent=75\nhardLimit=4000\nsoftLimit=3999\n"
        "zlib_enable=false\nonly_zlib_clients=true\nzlib_complevel=3\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim_.Received() == expected; }, 15000))
        << sim_.Received();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page.ItemText(kIdStatus) == "updated zlib parameters"; }, 15000));
    const std::string statistics = Statistics();
    for (const char* line : {"limits: maxClients 200, hardLimit 4000, softLimit 3999\n",
                             "lowid: enabled false, percent 75\n",
                             "compression: enabled false, clients only true, level 3\n"}) {
        EXPECT_THAT(statistics, HasSubstr(line));
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(AdvancedPageTest, UpdatesWithoutARunningServerRefuseAndSendNothing) {
    AdvancedPage& page = Page();
    for (int button : {kIdUpdateLowId, kIdUpdateLimits, kIdUpdateZlib}) {
        Click(button);
        EXPECT_FALSE(page.UpdatePending());
    }
    test::RunEventsFor(std::chrono::milliseconds(700));
    EXPECT_THAT(boxes_.Texts(), ElementsAre("eServer is not running", "eServer is not running",
                                            "eServer is not running"));
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kApplication);
    EXPECT_EQ(page.ItemText(kIdStatus), "");
    EXPECT_EQ(sim_.Received(), "");
}

TEST_F(AdvancedPageTest, LeavingALimitKeepsTheSoftLimitAtOrBelowTheHardLimit) {
    AdvancedPage& page = Page();
    TypeAndLeave(kIdSoftLimit, "5000");
    EXPECT_THAT(boxes_.Texts(), ElementsAre("adapted SoftLimit to HardLimit"));
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kPage);
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "1001");
    EXPECT_EQ(page.Settings().softLimit, 1001);

    TypeAndLeave(kIdHardLimit, "900");
    EXPECT_THAT(boxes_.Texts(),
                ElementsAre("adapted SoftLimit to HardLimit", "adapted SoftLimit to HardLimit"));
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "900");

    // Below the hard limit nothing happens.
    TypeAndLeave(kIdSoftLimit, "850");
    EXPECT_EQ(boxes_.Texts().size(), 2u);
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "850");
    Window().ShowPage(2);
    EXPECT_EQ(IniValue("server", "hardLimit"), "900");
    EXPECT_EQ(IniValue("server", "softLimit"), "850");
}

TEST_F(AdvancedPageTest, AFieldOutOfItsRangeIsRefusedWhenLeftOrAtTheSwitch) {
    struct Case {
        int field;
        const char* text;
        bool leaveBySwitch;  // the field has no handler of its own for losing the focus
        const char* message;
    };
    const Case cases[] = {
        {kIdLowIdPercent, "5", true, "Please enter an integer between 10 and 100."},
        {kIdMinEmuleVersion, "23", false, "Please enter an integer between 24 and 99."},
        {kIdMinClientVersion, "100", false, "Please enter an integer between 60 and 99."},
        {kIdMaxClientVersion, "59", false, "Please enter an integer between 60 and 9999."},
        {kIdZlibLevel, "10", false, "Please enter an integer between 0 and 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        window_.reset();
        boxes_.Clear();
        Page();
        if (c.leaveBySwitch) {
            Page().SetItemText(c.field, c.text);
            Window().ShowPage(2);
        } else {
            TypeAndLeave(c.field, c.text);
        }
        EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
    }
}

TEST_F(AdvancedPageTest, TheDependentBoxesFollowTheirMasters) {
    sim_.SimOptions(
        "[server]\nzlib_enable=false\nonly_zlib_clients=true\nlogFile=true\n"
        "[Control]\nclear=true\n");
    AdvancedPage& page = Page();
    // The load finds compression off: its clients-only box is disabled and keeps its tick.
    EXPECT_FALSE(page.IsItemEnabled(kIdZlibClientsOnly));
    EXPECT_TRUE(page.IsChecked(kIdZlibClientsOnly));
    EXPECT_TRUE(page.IsItemEnabled(kIdClearLogFile));

    Click(kIdZlibEnable);
    EXPECT_TRUE(page.IsItemEnabled(kIdZlibClientsOnly));
    Click(kIdZlibEnable);
    EXPECT_FALSE(page.IsItemEnabled(kIdZlibClientsOnly));
    Click(kIdZlibEnable);
    // A load that finds compression on leaves the box as it was.
    Window().ShowPage(2);
    Window().ShowPage(1);
    EXPECT_TRUE(page.IsItemEnabled(kIdZlibClientsOnly));

    Click(kIdWriteLogFile);
    EXPECT_FALSE(page.IsItemEnabled(kIdClearLogFile));
    EXPECT_TRUE(page.IsChecked(kIdClearLogFile));
    Window().ShowPage(2);
    // Disabled but ticked, it is still saved.
    EXPECT_EQ(IniValue("server", "logFile"), "false");
    EXPECT_EQ(IniValue("Control", "clear"), "true");
    Window().ShowPage(1);
    EXPECT_FALSE(page.IsItemEnabled(kIdClearLogFile));

    // With a field refused before it, the box still decides.
    page.SetItemText(kIdMaxClientVersion, "abc");
    Click(kIdWriteLogFile);
    EXPECT_TRUE(page.IsItemEnabled(kIdClearLogFile));
    EXPECT_THAT(boxes_.Texts(), ElementsAre("Please enter an integer."));
}

TEST_F(AdvancedPageTest, ADamagedFileIsToldInOrderAndWrittenBackAtTheNextSwitch) {
    sim_.SimOptions(
        "[server]\nname=Kept\nminVersion=-1\nmaxVersion=20000\nminEVersion=0x1F\n"
        "hardLimit=100\nsoftLimit=150\nzlib_complevel=10\nLOWIDpercent=150\nL1_cache_size=48\n"
        "type=Key\nLOWIDenable=2\n");
    AdvancedPage& page = Page();
    EXPECT_THAT(
        boxes_.Texts(),
        ElementsAre("MinVersion too big, reset to 60", "MaxVersion too big, reset to 9999",
                    "minEVersion too small, reset to 24", "hardLimit too small, reset to 200",
                    "softLimit too small, reset to 200", "zlib_complevel invalid, reset 9",
                    "LOWIDpercent invalid, reset 30"));
    for (const MessageBoxRequest& box : boxes_.Boxes()) {
        EXPECT_EQ(box.kind, BoxKind::kPage);
        EXPECT_EQ(box.owner.data(), &page);
    }
    EXPECT_EQ(page.ItemText(kIdMinClientVersion), "60");
    EXPECT_EQ(page.ItemText(kIdMinEmuleVersion), "24");
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "200");
    EXPECT_EQ(page.CheckedRadio(kIdL1Size16), 1);
    EXPECT_TRUE(page.IsChecked(kIdLowIdEnable));
    EXPECT_FALSE(page.IsChecked(kIdKeywordSearch));
    EXPECT_EQ(page.ThreadsText(), "auto");
    EXPECT_EQ(page.TableSizeText(), "auto");

    Window().ShowPage(2);
    const std::pair<const char*, const char*> stored[] = {
        {"name", "Kept"},        {"minVersion", "60"},   {"maxVersion", "9999"},
        {"minEVersion", "0x24"}, {"hardLimit", "200"},   {"softLimit", "200"},
        {"zlib_complevel", "9"}, {"LOWIDpercent", "30"}, {"L1_cache_size", "32"},
        {"type", "substring"},   {"LOWIDenable", "1"},   {"zlib_enable", "true"},
    };
    for (const auto& [key, value] : stored) {
        EXPECT_EQ(IniValue("server", key), value) << key;
    }
    // Repaired once: the next load has nothing to tell.
    Window().ShowPage(1);
    EXPECT_EQ(boxes_.Texts().size(), 7u);
}

TEST_F(AdvancedPageTest, TheCacheButtonsShowTheProcessorProposalOrWhatTheFileHolds) {
    struct Case {
        const char* processor;
        const char* lines;
        int lineButton;  // 0 = "32", 1 = "64"
        int l1Button;    // 0 = "16" ... 3 = "128", -1 none
        const char* storedLine;
        const char* storedL1;
    };
    const Case cases[] = {
        {"Intel Pentium III 800", "", 0, 1, "32", "32"},
        {"Intel Pentium 4 2.4", "", 1, 3, "64", "128"},
        {"AMD Athlon XP 2000+", "", 1, 2, "64", "64"},
        {"AMD Opteron 248", "", 0, 1, "32", "32"},
        {"AMD Athlon XP 2000+", "[server]\ndcache_line=32\n", 0, 2, "32", "64"},
        {"Intel Pentium III 800", "[server]\ndcache_line=64\nL1_cache_size=128\n", 1, 3, "64",
         "128"},
        // A line of neither size shows no button and is kept.
        {"Intel Pentium III 800", "[server]\ndcache_line=128\n", -1, 1, "128", "32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.processor) + " / " + c.lines);
        window_.reset();
        sim_.SimOptions(c.lines);
        Window(c.processor);
        EXPECT_EQ(Page().ItemText(kIdProcessorName), c.processor);
        EXPECT_EQ(Page().CheckedRadio(kIdCacheLine32), c.lineButton);
        EXPECT_EQ(Page().CheckedRadio(kIdL1Size16), c.l1Button);
        Window().ShowPage(2);
        EXPECT_EQ(IniValue("server", "dcache_line"), c.storedLine);
        EXPECT_EQ(IniValue("server", "L1_cache_size"), c.storedL1);
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(AdvancedPageTest, ClickedCacheButtonsReachTheFile) {
    Window("AMD Athlon XP 2000+");
    AdvancedPage& page = Page();
    Click(kIdCacheLine32);
    Click(kIdL1Size128);
    Window().ShowPage(2);
    EXPECT_EQ(IniValue("server", "dcache_line"), "32");
    EXPECT_EQ(IniValue("server", "L1_cache_size"), "128");

    // Also when a field refuses the take-over of the click.
    Window().ShowPage(1);
    page.SetItemText(kIdZlibLevel, "x");
    Click(kIdCacheLine64);
    Click(kIdL1Size16);
    EXPECT_THAT(boxes_.Texts(), ElementsAre("Please enter an integer."));
    EXPECT_EQ(page.Settings().l1CacheSize, 16);
    page.SetItemText(kIdZlibLevel, "4");
    Window().ShowPage(2);
    EXPECT_EQ(IniValue("server", "dcache_line"), "64");
    EXPECT_EQ(IniValue("server", "L1_cache_size"), "16");
    EXPECT_EQ(IniValue("server", "zlib_complevel"), "4");
}

TEST_F(AdvancedPageTest, TheHiddenControlsStayHidden) {
    AdvancedPage& page = Page();
    for (int id : {kIdThreads, kIdTableSize, kIdPrimeNumber, kIdChatRooms, kIdChatRoomAdd,
                   kIdChatRoomRemove}) {
        EXPECT_FALSE(page.IsItemShown(id)) << id;
    }
    for (int id : {kIdMinClientVersion, kIdStatus, kIdProcessorName, kIdL1Size128}) {
        EXPECT_TRUE(page.IsItemShown(id)) << id;
    }
}

TEST_F(AdvancedPageTest, AnUnreadableSettingsFileIsToldOnceAndLeftAlone) {
    std::filesystem::remove("tolvar.ini");
    std::filesystem::create_directory("tolvar.ini");
    Window();
    Window().ShowPage(2);
    Window().ShowPage(1);
    Window().ShowPage(0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().at(0).text,
              "tolvar.ini cannot be read, so the settings were not saved. Check the file's "
              "permissions.");
    EXPECT_EQ(boxes_.Boxes().at(0).kind, BoxKind::kPage);
    EXPECT_TRUE(std::filesystem::is_empty("tolvar.ini"));
    std::filesystem::remove("tolvar.ini");
}

}  // namespace
}  // namespace tolvar
