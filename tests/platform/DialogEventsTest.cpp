// The event table, Enter and Escape, and window timers, driven through real widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "fixtures/ModalScript.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/DialogBase.h"
#include "platform/ReportList.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

constexpr int kIdButton = 1010;
constexpr int kIdCheck = 1011;
constexpr int kIdList = 1012;
constexpr int kIdCombo = 1013;
constexpr int kIdFirstEdit = 1014;
constexpr int kIdSecondEdit = 1015;
constexpr int kIdReport = 1016;
constexpr int kIdNotes = 1017;
constexpr int kTimer = 275;

using K = ControlKind;
constexpr std::string_view kColours[] = {"red", "green", "blue"};
constexpr ControlTemplate kControls[] = {
    {kIdButton, K::kPushButton, "Refresh#30", 5, 5, 50, 14},
    {kIdCheck, K::kCheckBox, "working only#32", 60, 5, 60, 10},
    {kIdList, K::kListBox, "", 5, 25, 80, 40, style::kSorted | style::kNotify, {}, 0, kColours},
    {kIdCombo, K::kComboBox, "", 90, 25, 80, 60, style::kDropDownList, {}, 0, kColours},
    {kIdFirstEdit, K::kEdit, "", 5, 70, 60, 12},
    {kIdSecondEdit, K::kEdit, "", 70, 70, 60, 12},
    {kIdReport, K::kReportList, "", 5, 90, 160, 60, style::kSingleSelection, "Rows"},
    {kIdNotes, K::kEdit, "", 5, 155, 160, 20, style::kMultiLine},
    {kIdOk, K::kPushButton, "OK#56", 60, 180, 50, 14, style::kDefaultButton},
    {kIdCancel, K::kPushButton, "Cancel#57", 115, 180, 50, 14},
};
constexpr DialogTemplate kPopup = {
    900, "Events", 180, 200, dialog_style::kPopup | dialog_style::kCaption, kControls};
constexpr DialogTemplate kPage = {901, "", 180, 200, dialog_style::kChild, kControls};

// Records every event of its table as (event, id, argument), and what Enter and Escape did.
class EventDialog : public DialogBase {
  public:
    explicit EventDialog(const DialogTemplate& dialog = kPopup, QWidget* parent = nullptr)
        : DialogBase(dialog, parent) {
        for (int id : {kIdButton, kIdCheck}) {
            Record(ControlEvent::kClicked, id);
        }
        for (int id : {kIdList, kIdCombo, kIdReport}) {
            Record(ControlEvent::kSelectionChanged, id);
        }
        for (int id : {kIdFirstEdit, kIdSecondEdit, kIdCombo}) {
            Record(ControlEvent::kFocusLost, id);
        }
        Record(ControlEvent::kColumnClicked, kIdReport);
        Record(ControlEvent::kTimer, kTimer);
    }

    void OnInitDialog() override {
        ReportList* report = Report(kIdReport);
        report->InsertColumn(0, "Num", ColumnAlign::kRight, 40);
        report->InsertColumn(1, "Name", ColumnAlign::kLeft, 80);
        report->InsertRow(0, "1");
        report->InsertRow(1, "2");
    }

    using Seen = std::tuple<ControlEvent, int, int>;
    std::vector<Seen> seen;
    int oks = 0;
    int cancels = 0;

  protected:
    void OnOk() override {
        ++oks;
        DialogBase::OnOk();
    }
    void OnCancel() override {
        ++cancels;
        DialogBase::OnCancel();
    }

  private:
    void Record(ControlEvent event, int id) {
        Events().On(event, id,
                    [this, event, id](int argument) { seen.emplace_back(event, id, argument); });
    }
};

class DialogEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog_.Create();
        ASSERT_TRUE(test::ShowActive(dialog_));
    }

    std::vector<EventDialog::Seen> Seen(ControlEvent event) const {
        std::vector<EventDialog::Seen> matching;
        for (const auto& entry : dialog_.seen) {
            if (std::get<0>(entry) == event) {
                matching.push_back(entry);
            }
        }
        return matching;
    }

    EventDialog dialog_;
};

TEST_F(DialogEvents, ClicksReachTheirHandlers) {
    QTest::mouseClick(dialog_.Item(kIdButton), Qt::LeftButton);
    QTest::mouseClick(dialog_.Item(kIdCheck), Qt::LeftButton);
    dialog_.SetChecked(kIdCheck, false);  // the program's own change is no click
    const std::vector<EventDialog::Seen> expected = {{ControlEvent::kClicked, kIdButton, 0},
                                                     {ControlEvent::kClicked, kIdCheck, 0}};
    EXPECT_EQ(Seen(ControlEvent::kClicked), expected);
    EXPECT_FALSE(dialog_.IsChecked(kIdCheck));
}

TEST_F(DialogEvents, OnlyTheOperatorsSelectionChangesAreEvents) {
    auto* list = dialog_.ItemAs<QListWidget>(kIdList);
    dialog_.ListSelect(kIdList, 0);
    dialog_.ComboSelect(kIdCombo, 1);
    EXPECT_TRUE(Seen(ControlEvent::kSelectionChanged).empty());

    // Sorted: blue, green, red.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(dialog_.ListSelection(kIdList), 2);
    EXPECT_EQ(dialog_.ListItem(kIdList, 2), "red");

    auto* combo = dialog_.ItemAs<QComboBox>(kIdCombo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(dialog_.ComboSelection(kIdCombo), 2);

    const std::vector<EventDialog::Seen> expected = {
        {ControlEvent::kSelectionChanged, kIdList, 0},
        {ControlEvent::kSelectionChanged, kIdCombo, 0}};
    EXPECT_EQ(Seen(ControlEvent::kSelectionChanged), expected);
}

TEST_F(DialogEvents, FocusLossIsReportedOnceTheFocusHasMoved) {
    QWidget* first = dialog_.Item(kIdFirstEdit);
    QWidget* second = dialog_.Item(kIdSecondEdit);
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    // The handler runs after the focus change, not inside it.
    EXPECT_TRUE(Seen(ControlEvent::kFocusLost).empty());
    test::RunQueuedEvents();
    const std::vector<EventDialog::Seen> expected = {{ControlEvent::kFocusLost, kIdFirstEdit, 0}};
    EXPECT_EQ(Seen(ControlEvent::kFocusLost), expected);

    // The program putting the focus back is no loss of the field that had it.
    dialog_.FocusItem(kIdFirstEdit);
    test::RunQueuedEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(Seen(ControlEvent::kFocusLost), expected);
}

TEST_F(DialogEvents, ColumnClicksCarryTheColumn) {
    ReportList* report = dialog_.Report(kIdReport);
    QHeaderView* header = report->header();
    const int secondColumn = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(secondColumn, header->height() / 2));
    const std::vector<EventDialog::Seen> expected = {{ControlEvent::kColumnClicked, kIdReport, 1}};
    EXPECT_EQ(Seen(ControlEvent::kColumnClicked), expected);

    // A click on a row selects it, which the list reports too.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {},
                      report->visualRect(report->model()->index(1, 0)).center());
    EXPECT_EQ(report->NextSelectedRow(), 1);
    EXPECT_FALSE(Seen(ControlEvent::kSelectionChanged).empty());
}

TEST_F(DialogEvents, TimersFireByIdUntilKilled) {
    QElapsedTimer clock;
    clock.start();
    dialog_.SetTimer(kTimer, 40);
    EXPECT_TRUE(dialog_.IsTimerSet(kTimer));
    // Setting it again restarts it: still one timer.
    dialog_.SetTimer(kTimer, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Seen(ControlEvent::kTimer).size() >= 2; }, 10000));
    EXPECT_GE(clock.elapsed(), 2 * 30 - 1);
    EXPECT_EQ(Seen(ControlEvent::kTimer).front(),
              (EventDialog::Seen{ControlEvent::kTimer, kTimer, kTimer}));

    dialog_.KillTimer(kTimer);
    EXPECT_FALSE(dialog_.IsTimerSet(kTimer));
    const std::size_t fired = Seen(ControlEvent::kTimer).size();
    QTest::qWait(100);
    EXPECT_EQ(Seen(ControlEvent::kTimer).size(), fired);
}

TEST_F(DialogEvents, EnterPressesTheFocusedButtonElseTheDefaultOne) {
    QWidget* button = dialog_.Item(kIdButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(Seen(ControlEvent::kClicked).size(), 1u);
    EXPECT_EQ(dialog_.oks, 0);
    EXPECT_TRUE(dialog_.isVisible());

    QWidget* edit = dialog_.Item(kIdFirstEdit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog_.oks, 1);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), kIdOk);

    // A multi-line field without Enter for new lines passes Enter on to the dialog too.
    ASSERT_TRUE(test::ShowActive(dialog_));
    QWidget* notes = dialog_.Item(kIdNotes);
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(dialog_.oks, 2);
    EXPECT_EQ(dialog_.ItemText(kIdNotes), "");
    EXPECT_EQ(Seen(ControlEvent::kClicked).size(), 1u);
}

TEST_F(DialogEvents, EscapeAndTheCancelButtonCancel) {
    QTest::keyClick(dialog_.Item(kIdFirstEdit), Qt::Key_Escape);
    EXPECT_EQ(dialog_.cancels, 1);
    EXPECT_EQ(dialog_.result(), kIdCancel);
    ASSERT_TRUE(test::ShowActive(dialog_));
    QTest::mouseClick(dialog_.Item(kIdCancel), Qt::LeftButton);
    EXPECT_EQ(dialog_.cancels, 2);
    EXPECT_FALSE(dialog_.isVisible());
}

// Hiding the dialog (as a minimize into the notification area does) must not end its run: only
// EndDialog does, with its result, whichever way the operator ends it.
TEST(DialogModal, TheRunOutlastsAHideAndEndsOnlyThroughEndDialog) {
    struct Case {
        const char* how;
        std::function<void(EventDialog&)> end;
        int result;
    };
    const std::vector<Case> cases = {
        {"Enter in a field",
         [](EventDialog& dialog) { QTest::keyClick(dialog.Item(kIdFirstEdit), Qt::Key_Return); },
         kIdOk},
        {"OK button",
         [](EventDialog& dialog) { QTest::mouseClick(dialog.Item(kIdOk), Qt::LeftButton); }, kIdOk},
        {"Escape",
         [](EventDialog& dialog) { QTest::keyClick(dialog.Item(kIdFirstEdit), Qt::Key_Escape); },
         kIdCancel},
        {"close box", [](EventDialog& dialog) { dialog.windowHandle()->close(); }, kIdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EventDialog dialog;
        bool modal = false;
        test::ModalScript script;
        script
            .Then(
                "up", [&] { return dialog.isVisible(); },
                [&] {
                    modal = QApplication::activeModalWidget() == &dialog;
                    dialog.hide();
                })
            // Enter presses the button that has the focus. Where the focus lands after a hide
            // depends on when the window's activation comes through, so every way starts from
            // the field; the window's own focus child is set whether or not it is active yet.
            .ThenAfter("a while hidden", 100, nullptr,
                       [&] {
                           dialog.show();
                           dialog.activateWindow();
                           dialog.Item(kIdFirstEdit)->setFocus();
                       })
            .Then(
                "shown again with the field focused",
                [&] {
                    return dialog.windowHandle()->isActive() &&
                           dialog.focusWidget() == dialog.Item(kIdFirstEdit);
                },
                [&] { c.end(dialog); });
        script.Start(10000, [&] { dialog.EndDialog(-1); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(script.Done()) << "the run ended while waiting at: " << script.Waiting();
        EXPECT_TRUE(modal);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Without a window manager nothing else gives the owner the keyboard back, and key presses and
// close requests aimed at the active window would go nowhere.
TEST(DialogModal, TheOwnerIsActiveAgainAfterTheRun) {
    QWidget owner;
    owner.resize(600, 560);
    ASSERT_TRUE(test::ShowActive(owner));
    EventDialog dialog(kPopup, &owner);
    test::ModalScript script;
    script.Then(
        "up", [&] { return dialog.isActiveWindow(); },
        [&] { QTest::keyClick(dialog.Item(kIdFirstEdit), Qt::Key_Escape); });
    script.Start(10000, [&] { dialog.EndDialog(-1); });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_TRUE(script.Done()) << script.Waiting();
    EXPECT_TRUE(test::WaitForActive(owner));
}

TEST(PageEvents, PagesIgnoreEnterAndEscape) {
    QWidget window;
    window.resize(600, 560);
    EventDialog page(kPage, &window);
    page.Create();
    ASSERT_TRUE(test::ShowActive(window));
    QWidget* edit = page.Item(kIdFirstEdit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(page.oks, 1);
    EXPECT_EQ(page.cancels, 1);
    EXPECT_TRUE(page.isVisible());
    // The OK button of a page is an ordinary button that ends nothing either.
    QTest::mouseClick(page.Item(kIdOk), Qt::LeftButton);
    EXPECT_TRUE(page.isVisible());
}

TEST(PageEvents, EnterStartsANewLineWhereTheFieldWantsIt) {
    QWidget window;
    window.resize(600, 560);
    DialogBase page(ServerPageTemplate(), &window);
    page.Create();
    ASSERT_TRUE(test::ShowActive(window));
    QWidget* welcome = page.Item(server_page::kIdWelcome);
    welcome->setFocus();
    QTest::keyClicks(welcome, QStringLiteral("Hello"));
    QTest::keyClick(welcome, Qt::Key_Return);
    QTest::keyClicks(welcome, QStringLiteral("World"));
    EXPECT_EQ(page.ItemText(server_page::kIdWelcome), "Hello\r\nWorld");
    // Tab leaves the field instead of typing a tab.
    QTest::keyClick(welcome, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.Item(server_page::kIdExit));
}

}  // namespace
}  // namespace tolvar
