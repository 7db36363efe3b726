// Message boxes through the one presenter: what the program and the pages ask for, in order,
// and the box that appears on the screen when no recorder is installed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "fixtures/WidgetTestSupport.h"
#include "platform/MessageBoxes.h"
#include "platform/RecordingPresenter.h"
#include "platform/WaitCursor.h"

namespace tolvar {
namespace {

TEST(MessageBoxes, ApplicationAndPageBoxesAreRecordedInOrder) {
    QWidget page;
    RecordingPresenter boxes;
    EXPECT_EQ(ApplicationBox("eServer is not running"), kIdOk);
    EXPECT_EQ(PageBox(&page, "no eserver found in current directory"), kIdOk);
    EXPECT_EQ(ApplicationBox("Please select a server first!", BoxIcon::kInformation), kIdOk);

    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"eServer is not running",
                                                       "no eserver found in current directory",
                                                       "Please select a server first!"}));
    const std::vector<MessageBoxRequest> seen = boxes.Boxes();
    EXPECT_EQ(seen[0].kind, BoxKind::kApplication);
    EXPECT_EQ(seen[0].caption, "Tolvar-Control");
    EXPECT_EQ(seen[0].icon, BoxIcon::kExclamation);
    EXPECT_EQ(seen[0].buttons, BoxButtons::kOk);
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_EQ(seen[1].kind, BoxKind::kPage);
    EXPECT_EQ(seen[1].caption, "Tolvar-Control");
    EXPECT_EQ(seen[1].icon, BoxIcon::kNone);
    EXPECT_EQ(seen[1].owner, &page);
    EXPECT_EQ(seen[2].icon, BoxIcon::kInformation);
}

TEST(MessageBoxes, RecordersAnswerAsToldAndNest) {
    RecordingPresenter outer;
    EXPECT_EQ(ApplicationBox("Replace?", BoxIcon::kQuestion, BoxButtons::kYesNo), kIdYes);
    {
        RecordingPresenter inner;
        inner.SetAnswer(kIdCancel);
        std::vector<std::string> seenWhileAsking;
        inner.SetOnPresent(
            [&](const MessageBoxRequest& box) { seenWhileAsking.push_back(box.text); });
        EXPECT_EQ(ApplicationBox("Continue?", BoxIcon::kQuestion, BoxButtons::kOkCancel),
                  kIdCancel);
        EXPECT_EQ(seenWhileAsking, std::vector<std::string>{"Continue?"});
    }
    ApplicationBox("after");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"Replace?", "after"}));
    outer.Clear();
    EXPECT_TRUE(outer.Texts().empty());
}

TEST(MessageBoxes, TheOnScreenBoxCarriesCaptionTextAndIcon) {
    QString title;
    QString text;
    QString description;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        description = box->accessibleDescription();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ApplicationBox("Kann eserver nicht starten"), kIdOk);
    EXPECT_EQ(title, QStringLiteral("Tolvar-Control"));
    EXPECT_EQ(text, QStringLiteral("Kann eserver nicht starten"));
    EXPECT_EQ(description, text);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(WaitCursor, ShowsWhileItLivesAndNests) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { WaitCursor inner; }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tolvar
