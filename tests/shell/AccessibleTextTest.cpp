// What assistive technology reads of every control of the pages and dialogs, through Qt's
// accessibility interface, against what the control draws: a label's text names its field, a
// button and a check box are named by their captions, a check box's state is its tick, a field's
// value is the text it shows. The Server page's bar after a run that ended by itself is named by
// what it says, and at the opening size it shows whole, clear of the welcome box's scroll bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/ControlText.h"
#include "platform/DialogTemplate.h"
#include "platform/RecordingPresenter.h"
#include "platform/TemplateControls.h"
#include "shell/DialupDialog.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/SeedServerDialog.h"
#include "shell/SendMessageDialog.h"
#include "shell/StoppingDialog.h"
#include "shell/resources/DialupDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

std::string Shown(QString text) {
    // A mnemonic's ampersand is not read out.
    return ToStdString(text.remove(QLatin1Char('&')));
}

// The label whose buddy `field` is, or null.
const QLabel* LabelOf(const QWidget* field) {
    for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == field) {
            return label;
        }
    }
    return nullptr;
}

// Every visible template control of `window`, read through its accessibility interface.
void ExpectReadAsDrawn(QWidget* window, const std::string& where) {
    for (QWidget* control : TemplateControls(window)) {
        if (!control->isVisibleTo(window)) {
            continue;
        }
        SCOPED_TRACE(where + " control " + std::to_string(ControlId(control).value_or(0)));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(read, nullptr);
        const std::string name = ToStdString(read->text(QAccessible::Name));
        const std::string value = ToStdString(read->text(QAccessible::Value));
        EXPECT_FALSE(name.empty());
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(name, Shown(label->text()));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (!button->text().isEmpty()) {
                EXPECT_EQ(name, Shown(button->text()));
            }
            EXPECT_EQ(read->state().checked, button->isCheckable() && button->isChecked());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(value, ToStdString(edit->text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(value, ToStdString(combo->currentText()));
            EXPECT_EQ(read->role(), QAccessible::ComboBox);
            // A screen reader reads the chosen entry of a list as its text as well.
            if (QAccessibleTextInterface* text = read->textInterface()) {
                EXPECT_EQ(ToStdString(text->text(0, text->characterCount())),
                          ToStdString(combo->currentText()));
            } else {
                ADD_FAILURE() << "the combo box offers no text";
            }
        }
        if (const QLabel* label = LabelOf(control)) {
            // The field is called what its label says, or what its template names it.
            const std::string caption = Shown(label->text());
            const std::string own = TemplateName(control);
            EXPECT_TRUE(name == caption ||
                        (!own.empty() && name == Shown(control->accessibleName())))
                << name << " against the label " << caption;
        }
        EXPECT_EQ(read->state().disabled, !control->isEnabled());
    }
}

class AccessibleTextTest : public ::testing::Test {
  protected:
    test::ScopedLocalizer localizer_{true};
    RecordingPresenter boxes_;
};

TEST_F(AccessibleTextTest, EveryPageReadsAsItIsDrawn) {
    test::SimDir sim;
    sim.SimOptions("");
    ServerExePath serverExe{test::SimDir::SimPath()};
    MainDialog window(serverExe);
    window.Create();
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        window.ShowPage(i);
        ASSERT_NE(window.CurrentPage(), nullptr);
        ExpectReadAsDrawn(window.CurrentPage(), "page " + std::to_string(i));
    }
    window.RequestClose();
}

TEST_F(AccessibleTextTest, EveryDialogReadsAsItIsDrawn) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    SettingsStore settings;
    SeedServerDialog seed;
    seed.Create();
    ExpectReadAsDrawn(&seed, "seed server dialog");
    SendMessageDialog message(nullptr);
    message.Create();
    ExpectReadAsDrawn(&message, "send message dialog");
    StoppingDialog stopping;
    stopping.Create();
    ExpectReadAsDrawn(&stopping, "stopping dialog");
    // The dial-up dialog with its entry chosen, as the operator sees it once the phonebook is in.
    DialupDialog dialup(settings);
    dialup.Create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialup.Reading(); }, 15000));
    dialup.ComboSelect(dialup_dialog::kIdEntries, 0);
    ASSERT_FALSE(dialup.ItemText(dialup_dialog::kIdEntries).empty());
    ExpectReadAsDrawn(&dialup, "dial-up dialog");
}

// A run that ended by itself, on the Server page at the window's opening size, in English and in
// German, whose text is longer.
TEST(EndedBarTest, IsReadAsItSaysAndShowsWholeBesideTheScrollBar) {
    RecordingPresenter boxes;
    for (const char* library : {"Vocabin.so", "Vocabin-de.so"}) {
        SCOPED_TRACE(library);
        test::ScopedLocalizer localizer(false);
        ASSERT_TRUE(localizer.Get().LoadLanguageLibraryFile(test::BinDir() + "/" + library));
        test::SimDir sim;
        sim.SimOptions("exit_after_ms=200\nexit_code=3\n[Control]\nautoRestart=0\n");
        ServerExePath serverExe{test::SimDir::SimPath()};
        MainDialog window(serverExe);
        window.Create();
        window.show();
        window.Session().LaunchServer();
        PageBase* page = window.CurrentPage();
        ASSERT_NE(page, nullptr);
        QWidget* bar = page->Item(server_page::kIdEndedBar);
        QWidget* showConsole = page->Item(server_page::kIdShowConsole);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 15000));
        const auto* label = qobject_cast<QLabel*>(bar);
        ASSERT_NE(label, nullptr);

        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
        EXPECT_EQ(ToStdString(read->text(QAccessible::Name)), ToStdString(label->text()));
        ExpectReadAsDrawn(page, "ended Server page");

        // The text fits the bar's inside, and neither the bar nor its button covers the welcome
        // box's scroll bar or the other.
        const QRect inside =
            label->contentsRect().marginsRemoved(QMargins(label->indent(), 0, 0, 0));
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 10000),
                                                               Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), inside.height()) << "bar " << label->height() << " px high";
        EXPECT_LE(needed.width(), inside.width());
        const auto* welcome = qobject_cast<QPlainTextEdit*>(page->Item(server_page::kIdWelcome));
        ASSERT_NE(welcome, nullptr);
        const QScrollBar* scroll = welcome->verticalScrollBar();
        const QRect scrollPlace(scroll->mapTo(page, QPoint(0, 0)), scroll->size());
        EXPECT_FALSE(showConsole->geometry().intersects(scrollPlace))
            << "Show console at x " << showConsole->x() << "-" << showConsole->geometry().right()
            << ", scroll bar from " << scrollPlace.x();
        EXPECT_FALSE(bar->geometry().intersects(scrollPlace));
        EXPECT_FALSE(bar->geometry().intersects(showConsole->geometry()));
        EXPECT_TRUE(welcome->geometry().contains(bar->geometry()));
        window.RequestClose();
    }
}

}  // namespace
}  // namespace tolvar
