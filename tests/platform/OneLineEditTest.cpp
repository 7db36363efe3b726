// The one-line edit fields of a built dialog (plain, digits only, limited, the edit part of a
// combo box) keep only the text before the first line break, however the text arrives; multi-line
// fields keep every line. And a field's contents never rename it for assistive technology.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/DialogBase.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using K = ControlKind;

constexpr int kIdPlain = 100;
constexpr int kIdDigits = 101;
constexpr int kIdLimited = 102;
constexpr int kIdComboLabel = 103;
constexpr int kIdCombo = 104;
constexpr int kIdLines = 105;

constexpr ControlTemplate kControls[] = {
    {kIdPlain, K::kEdit, "", 5, 5, 100, 12, 0, "Plain"},
    {kIdDigits, K::kEdit, "", 5, 20, 100, 12, style::kDigitsOnly, "Digits"},
    {kIdLimited, K::kEdit, "", 5, 35, 100, 12, 0, "Limited", 8},
    {kIdComboLabel, K::kText, "Address#4", 5, 52, 40, 8, style::kLabel},
    {kIdCombo, K::kComboBox, "", 50, 50, 60, 60, style::kSorted},
    {kIdLines, K::kEdit, "", 5, 70, 100, 40, style::kMultiLine | style::kWantReturn, "Lines"},
};
constexpr DialogTemplate kDialog = {
    900, "Edits", 200, 120, dialog_style::kPopup | dialog_style::kCaption, kControls};

// A text with its line breaks spelled out, for the messages of a failed case.
std::string Spelled(std::string text) {
    std::string spelled;
    for (char c : text) {
        spelled += c == '\n'   ? std::string("\\n")
                   : c == '\r' ? std::string("\\r")
                               : std::string(1, c);
    }
    return spelled;
}

QLineEdit* LineEditOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(control);
}

// The ways a text reaches an edit field. The ways that insert start from a field of two
// characters with the cursor between them; those that replace the whole text from nothing.
struct Way {
    const char* name;
    bool replaces;
    std::function<void(DialogBase&, int id, const QString&)> put;
};

void Paste(QLineEdit* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(edit, QKeySequence::Paste);
}

void Drop(QLineEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    // Dragged in and dropped where the cursor already is, so the drop inserts there.
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

const std::vector<Way>& Ways() {
    static const std::vector<Way> ways = {
        {"SetItemText", true,
         [](DialogBase& dialog, int id, const QString& text) {
             dialog.SetItemText(id, ToStdString(text));
         }},
        {"setText", true,
         [](DialogBase& dialog, int id, const QString& text) {
             LineEditOf(dialog.Item(id))->setText(text);
         }},
        {"insert", false,
         [](DialogBase& dialog, int id, const QString& text) {
             LineEditOf(dialog.Item(id))->insert(text);
         }},
        {"paste", false,
         [](DialogBase& dialog, int id, const QString& text) {
             Paste(LineEditOf(dialog.Item(id)), text);
         }},
        {"drop", false,
         [](DialogBase& dialog, int id, const QString& text) {
             Drop(LineEditOf(dialog.Item(id)), text);
         }},
    };
    return ways;
}

class OneLineEditTest : public ::testing::Test {
  protected:
    OneLineEditTest() : dialog_(kDialog) { dialog_.Create(); }

    // Puts `text` into the field the given way and returns what the field then holds.
    std::string Put(const Way& way, int id, const std::string& text, const char* around = "ab") {
        QLineEdit* edit = LineEditOf(dialog_.Item(id));
        edit->setText(way.replaces ? QString() : QString::fromLatin1(around));
        edit->setCursorPosition(way.replaces ? 0 : 1);
        way.put(dialog_, id, ToQString(text));
        return ToStdString(edit->text());
    }

    DialogBase dialog_;
};

TEST_F(OneLineEditTest, KeepsOnlyTheTextBeforeTheFirstLineBreakHoweverItArrives) {
    struct Case {
        const char* text;
        const char* kept;  // what arrives of the text
    };
    const Case cases[] = {
        {"hello\nquit", "hello"},
        {"hello\rquit", "hello"},
        {"hello\r\nquit", "hello"},
        {"hello\n\nquit", "hello"},
        {"hello quit", "hello quit"},
        {"\nquit", ""},
        {"\r\n", ""},
        {"hello\n", "hello"},
    };
    for (int id : {kIdPlain, kIdCombo}) {
        for (const Way& way : Ways()) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(id) + " " + way.name + " " + Spelled(c.text));
                // Inserted at the cursor, the rest of the field stays as it was.
                const std::string expected =
                    way.replaces ? c.kept : "a" + std::string(c.kept) + "b";
                EXPECT_EQ(Put(way, id, c.text), expected);
            }
        }
    }
    // What the field holds is what the dialog reads of it.
    dialog_.SetItemText(kIdCombo, "192.0.2.1\nquit");
    EXPECT_EQ(dialog_.ItemText(kIdCombo), "192.0.2.1");
}

TEST_F(OneLineEditTest, TheCutComesBeforeTheFieldsOwnRules) {
    const Way& paste = Ways()[3];
    const Way& setItemText = Ways()[0];
    struct Case {
        int id;
        const Way& way;
        const char* text;
        const char* held;
    };
    const Case cases[] = {
        // A digits-only field takes the digits before the break, and still refuses letters.
        {kIdDigits, paste, "12\n34", "0120"},
        {kIdDigits, setItemText, "4662\r\n", "4662"},
        {kIdDigits, paste, "1x\n2", "00"},
        // A limited field takes what fits of the text before the break.
        {kIdLimited, paste, "123\n45678", "01230"},
        {kIdLimited, paste, "1234567\n8", "01234560"},
        {kIdLimited, setItemText, "1234567890\nx", "12345678"},
        {kIdLimited, setItemText, "1234\n567890", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.way.name + " " + Spelled(c.text));
        EXPECT_EQ(Put(c.way, c.id, c.text, "00"), c.held);
    }
}

TEST_F(OneLineEditTest, MultiLineFieldsKeepEveryLine) {
    dialog_.SetItemText(kIdLines, "Hello\r\nWorld\r\n");
    EXPECT_EQ(dialog_.ItemText(kIdLines), "Hello\r\nWorld\r\n");
    auto* lines = dialog_.ItemAs<QPlainTextEdit>(kIdLines);
    lines->clear();
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    lines->paste();
    EXPECT_EQ(ToStdString(lines->toPlainText()), "one\ntwo");
}

TEST_F(OneLineEditTest, AComboAndItsEditPartKeepTheNameOfTheirLabelWhateverTheyHold) {
    auto* combo = dialog_.ItemAs<QComboBox>(kIdCombo);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    const auto names = [&] {
        return std::vector<std::string>{
            ToStdString(combo->accessibleName()),
            ToStdString(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name)),
            ToStdString(combo->lineEdit()->accessibleName()),
            ToStdString(
                QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name)),
        };
    };
    const std::vector<std::string> address(4, "Address");
    EXPECT_EQ(names(), address);

    dialog_.ComboAdd(kIdCombo, "198.51.100.7");
    dialog_.SetItemText(kIdCombo, "192.0.2.1");
    EXPECT_EQ(names(), address);
    dialog_.ComboSelect(kIdCombo, 0);
    EXPECT_EQ(names(), address);
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("203.0.113.9"));
    EXPECT_EQ(dialog_.ItemText(kIdCombo), "203.0.113.9");
    EXPECT_EQ(names(), address);

    // Screen readers still find the list and the edit part under the box, and open the list.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(box->role(), QAccessible::ComboBox);
    EXPECT_EQ(ToStdString(box->text(QAccessible::Value)), "203.0.113.9");
    EXPECT_TRUE(box->state().editable);
    ASSERT_EQ(box->childCount(), 2);
    EXPECT_EQ(box->child(0)->object(), combo->view());
    EXPECT_EQ(box->child(1)->object(), combo->lineEdit());
    EXPECT_EQ(box->indexOfChild(box->child(1)), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo->lineEdit())->parent(), box);
    box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_TRUE(box->state().expanded);
    box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(combo->view()->isVisible());

    // A new label text still renames both, and a plain edit keeps its own name too.
    dialog_.SetItemText(kIdComboLabel, "Adresse");
    EXPECT_EQ(names(), std::vector<std::string>(4, "Adresse"));
    dialog_.SetItemText(kIdPlain, "some text");
    EXPECT_EQ(
        ToStdString(
            QAccessible::queryAccessibleInterface(dialog_.Item(kIdPlain))->text(QAccessible::Name)),
        "Plain");
}

}  // namespace
}  // namespace tolvar
