// The send-message dialog, on its own and opened by the clients page's Message button: what
// reaches the stand-in server on OK, and that Cancel and a stopped server send nothing.
#include "shell/SendMessageDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <string>

#include "MonitoringFixture.h"
#include "shell/ClientsPage.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/SendMessageDialogIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

using namespace send_message_dialog;
using ::testing::IsEmpty;

class SendMessageDialogTest : public test::MonitoringFixture {
  protected:
    // Types `text` into the dialog's edit field and presses OK or Cancel.
    static void TypeAndPress(SendMessageDialog& dialog, const std::string& text, int button) {
        QTest::keyClicks(dialog.ItemAs<QLineEdit>(kIdMessage), ToQString(text));
        dialog.ItemAs<QAbstractButton>(button)->click();
    }
};

TEST_F(SendMessageDialogTest, OkSendsTheMessageExactlyAsTypedAndCancelSendsNothing) {
    Launch();
    struct Case {
        const char* typed;
        int button;
        const char* sent;  // what the server has received by then
    };
    const Case cases[] = {
        {"Hello world", kIdOk, "m Hello world\n"},
        {"never sent", kIdCancel, "m Hello world\n"},
        {"", kIdOk, "m Hello world\nm \n"},
        {"  spaced  ", kIdOk, "m Hello world\nm \nm   spaced  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every opening starts empty.
        SendMessageDialog dialog(&session_);
        dialog.Create();
        EXPECT_EQ(dialog.ItemText(kIdMessage), "");
        TypeAndPress(dialog, c.typed, c.button);
        EXPECT_EQ(dialog.result(), c.button);
        EXPECT_TRUE(WaitReceived(c.sent));
    }
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(SendMessageDialogTest, WithoutAServerOkClosesAndSendsNothing) {
    SendMessageDialog dialog(&session_);
    dialog.Create();
    TypeAndPress(dialog, "Hello world", kIdOk);
    EXPECT_EQ(dialog.result(), kIdOk);
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(SendMessageDialogTest, CaptionAndPromptAreLanguageTexts) {
    for (bool withLibrary : {true, false}) {
        SCOPED_TRACE(withLibrary);
        test::ScopedLocalizer localizer(withLibrary);
        SendMessageDialog dialog(nullptr);
        dialog.Create();
        EXPECT_EQ(ToStdString(dialog.windowTitle()), withLibrary ? "Send message" : "");
        EXPECT_EQ(dialog.ItemText(kIdPrompt),
                  withLibrary ? "Send the following message to all clients:"
                              : "Send the following message to all connected clients:");
        EXPECT_EQ(dialog.ItemText(kIdCancel), "Cancel");
    }
}

TEST_F(SendMessageDialogTest, TheMessageButtonOpensTheDialogModally) {
    Launch();
    auto page = MakePage<ClientsPage>();
    bool sawDialog = false;
    // The dialog runs its own loop; answer it from inside once it is up.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto* dialog = qobject_cast<SendMessageDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            answer.stop();
            sawDialog = true;
            TypeAndPress(*dialog, "Hello world", kIdOk);
        }
    });
    answer.start();
    page->ItemAs<QAbstractButton>(clients_page::kIdMessage)->click();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(WaitReceived("m Hello world\n"));
}

}  // namespace
}  // namespace tolvar
