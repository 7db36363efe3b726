// One-line fields of the real pages against the stand-in server: a pasted text with a line break
// reaches eserver as the one command before the break, never as a second one; and the Local IP
// combo box keeps its name for assistive technology whatever address it holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "MonitoringFixture.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/ReportList.h"
#include "shell/ClientsPage.h"
#include "shell/SendMessageDialog.h"
#include "shell/ServerPage.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/SendMessageDialogIds.h"
#include "shell/resources/ServerPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

class OneLineEditsTest : public test::MonitoringFixture {
  protected:
    // Pastes `text` from the clipboard over the whole field, as Ctrl+V does.
    static void PasteOver(QLineEdit* edit, const std::string& text) {
        QApplication::clipboard()->setText(ToQString(text));
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keySequence(edit, QKeySequence::Paste);
    }
};

TEST_F(OneLineEditsTest, APastedMessageWithALineBreakSendsOnlyItsFirstLine) {
    using namespace send_message_dialog;
    Launch();
    {
        SendMessageDialog dialog(&session_);
        dialog.Create();
        PasteOver(dialog.ItemAs<QLineEdit>(kIdMessage), "hello\nquit");
        EXPECT_EQ(dialog.ItemText(kIdMessage), "hello");
        dialog.ItemAs<QAbstractButton>(kIdOk)->click();
    }
    ASSERT_TRUE(WaitReceived("m hello\n")) << sim_.Received();
    // The server took no quit: it is still there for the next message.
    SendMessageDialog dialog(&session_);
    dialog.Create();
    PasteOver(dialog.ItemAs<QLineEdit>(kIdMessage), "still here\r\n");
    dialog.ItemAs<QAbstractButton>(kIdOk)->click();
    EXPECT_TRUE(WaitReceived("m hello\nm still here\n")) << sim_.Received();
    EXPECT_TRUE(session_.IsRunning());
}

TEST_F(OneLineEditsTest, APastedRangeWithALineBreakAsksForThatRangeOnly) {
    using namespace clients_page;
    Launch();
    auto page = MakePage<ClientsPage>();
    page->SetChecked(kIdRange, true);
    PasteOver(page->ItemAs<QLineEdit>(kIdRangeText), "198.51.100.0/24\nquit");
    EXPECT_EQ(page->ItemText(kIdRangeText), "198.51.100.0/24");
    for (const char* received :
         {"vc 198.51.100.0/24\n", "vc 198.51.100.0/24\nvc 198.51.100.0/24\n"}) {
        page->ItemAs<QAbstractButton>(kIdRefresh)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsItemEnabled(kIdRefresh); }, 15000))
            << sim_.Received();
        EXPECT_TRUE(WaitReceived(received)) << sim_.Received();
        // The stand-in's clients in that range.
        EXPECT_EQ(page->Report(kIdList)->RowCount(), 8);
    }
    EXPECT_TRUE(session_.IsRunning());
}

TEST_F(OneLineEditsTest, TheLocalIpComboIsNamedLocalIpWhateverAddressItHolds) {
    using namespace server_page;
    auto page = MakePage<ServerPage>();
    ASSERT_TRUE(test::ShowActive(*page));
    auto* combo = page->ItemAs<QComboBox>(kIdLocalIp);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    // The names the combo and its edit part give, as a screen reader asks for them.
    const auto names = [&] {
        return std::vector<std::string>{
            ToStdString(combo->accessibleName()),
            ToStdString(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name)),
            ToStdString(
                QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name)),
        };
    };
    const std::vector<std::string> localIp(3, "Local IP");
    EXPECT_EQ(names(), localIp);

    // The address the settings announce, as the page shows it when it is shown.
    page->SetItemText(kIdLocalIp, "192.0.2.10");
    EXPECT_EQ(names(), localIp);
    EXPECT_EQ(ToStdString(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value)),
              "192.0.2.10");

    // Chosen from the drop-down list with the mouse.
    const int index = page->ComboAdd(kIdLocalIp, "198.51.100.20");
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(index, 0)).center());
    ASSERT_EQ(page->ItemText(kIdLocalIp), "198.51.100.20");
    EXPECT_EQ(names(), localIp);

    // Typed over.
    page->FocusItem(kIdLocalIp);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("203.0.113.5"));
    ASSERT_EQ(page->ItemText(kIdLocalIp), "203.0.113.5");
    EXPECT_EQ(names(), localIp);
}

}  // namespace
}  // namespace tolvar
